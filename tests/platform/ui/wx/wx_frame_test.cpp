// The MDI frame under a display (label gui): two templates open two children with their views,
// a command disabled by its update handler greys its menu item and its tool, a posted command
// reaches the active view, the hook's target is offered a command first, a document with two
// views updates the other with a hint; keys without a menu item reach their commands; a
// minimised placement reads back; the client area shows the program's picture; the docked bar
// holds a dialog panel with a template's view inside. The frame with tool bar, status bar and
// docked bar is saved as a screenshot, with tabs and with the panel.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/image.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <array>
#include <filesystem>

#include "platform/gdi/dib.h"
#include "platform/gdi/objects.h"
#include "platform/strings/string_table.h"
#include "platform/ui/wx/resources.h"
#include "platform/ui/event_loop.h"
#include "platform/process/captured_run.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/wx_dialog.h"
#include "platform/ui/wx/wx_frame.h"
#include "platform/ui/wx/wx_preview.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::LoopUntil;
using test_support::Control;

// Command ids as the programs have them, most above wx's limit of 0x7FFF.
constexpr int kNewReport = 57600, kNewChart = 32790, kPrint = 57607, kDelete = 57632, kRefresh = 32868, kToolbar = 59392;
// Commands that only a key sends, and one of a report document.
constexpr int kContextHelp = 57670, kShowNodeCount = 32859, kSaveAsHtml = 32864;

class ReportDocument : public Document {};

// A table of sites; Delete is enabled only while a row is selected.
class ReportView : public View {
public:
    ReportView() {
        OnCommand(kDelete, [this] { log.push_back("delete"); });
        OnUpdateCommand(kDelete, [this](CommandState& s) { s.enabled = selected >= 0; });
        OnCommand(kRefresh, [this] { log.push_back("refresh"); });
    }
    void OnDraw(gdi::DeviceContext& dc) override {
        const char* rows[] = {"www.example.com", "mail.example.net", "news.example.org", "ftp.example.com"};
        gdi::Brush header = gdi::CreateSolidBrush(gdi::Rgb(220, 226, 240));
        dc.FillRect(gdi::Rect{8, 8, 380, 28}, header);
        gdi::DeleteObject(header);
        dc.SetBkMode(gdi::TRANSPARENT);
        dc.TextOut(14, 11, "Site");
        dc.TextOut(250, 11, "Bytes");
        for (int i = 0; i < 4; ++i) {
            dc.TextOut(14, 36 + i * 22, rows[i]);
            dc.TextOut(250, 36 + i * 22, std::to_string((4 - i) * 128) + " KB");
        }
    }
    void OnUpdate(View* sender, long hint) override {
        hints.push_back(hint);
        Invalidate();
    }
    int selected = -1;
    std::vector<std::string> log;
    std::vector<long> hints;
};

class ChartView : public View {
public:
    void OnDraw(gdi::DeviceContext& dc) override {
        gdi::Brush bar = gdi::CreateSolidBrush(gdi::Rgb(40, 110, 170));
        for (int i = 0; i < 6; ++i) dc.FillRect(gdi::Rect{20 + i * 45, 200 - (i + 2) * 20, 55 + i * 45, 200}, bar);
        gdi::DeleteObject(bar);
    }
};

// A view that, as a report laid out on paper does, learns its highest page only as printing
// begins: three pages, each with a bar as long as its number.
class PagedView : public View {
public:
    void OnDraw(gdi::DeviceContext& dc) override { dc.TextOut(10, 10, "Paged report"); }
    bool OnPreparePrinting(PrintInfo&) override { return true; }
    void OnBeginPrinting(gdi::DeviceContext&, PrintInfo& info) override { info.max_page = 3; }
    void OnPrint(gdi::DeviceContext& dc, PrintInfo& info) override {
        const int inch = dc.GetDeviceCaps(gdi::LOGPIXELSX);
        gdi::Brush bar = gdi::CreateSolidBrush(gdi::Rgb(0, 0, 160));
        dc.FillRect(gdi::Rect{inch, inch, inch + info.current_page * inch, inch + inch / 2}, bar);
        gdi::DeleteObject(bar);
    }
};

// Four 16-pixel tools on the light grey that a strip's background has.
std::unique_ptr<gdi::ImageSurface> ToolStrip() {
    auto strip = std::make_unique<gdi::ImageSurface>(64, 16);
    gdi::DeviceContext& dc = strip->BeginPaint();
    gdi::Brush grey = gdi::CreateSolidBrush(gdi::Rgb(192, 192, 192));
    dc.FillRect(gdi::Rect{0, 0, 64, 16}, grey);
    const gdi::COLORREF colours[] = {gdi::Rgb(255, 255, 255), gdi::Rgb(40, 40, 40), gdi::Rgb(200, 30, 30),
                                     gdi::Rgb(30, 140, 60)};
    for (int i = 0; i < 4; ++i) {
        gdi::Brush b = gdi::CreateSolidBrush(colours[i]);
        dc.FillRect(gdi::Rect{i * 16 + 2, 2, i * 16 + 14, 14}, b);
        gdi::DeleteObject(b);
    }
    gdi::DeleteObject(grey);
    strip->EndPaint();
    return strip;
}

MenuItemSpec Item(int id, std::string text, std::string help = {}, bool checkable = false) {
    MenuItemSpec item;
    item.id = id;
    item.text = std::move(text);
    item.help = std::move(help);
    item.checkable = checkable;
    return item;
}

ToolSpec Tool(int id, int image = 0, std::string tip = {}, std::string help = {}) {
    ToolSpec tool;
    tool.id = id;
    tool.image = image;
    tool.tip = std::move(tip);
    tool.help = std::move(help);
    return tool;
}

class WxFrameTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        strip_ = ToolStrip();
        MainFrame::Options o;
        o.title = "Vantrel";
        o.menus = {
            {"&File",
             {Item(kNewReport, "&New Report\tCtrl+N", "Opens a new report"),
              Item(kNewChart, "New &Chart", "Opens a new chart"), Item(0, ""),
              Item(kPrint, "&Print...\tCtrl+P", "Prints the active view")}},
            {"&Edit", {Item(kDelete, "&Delete\tDel", "Deletes the selected row"), Item(kRefresh, "&Refresh\tF5")}},
            {"&View", {Item(kToolbar, "&Toolbar", "Shows or hides the tool bar", true)}},
        };
        o.tools = {Tool(kNewReport, 0, "New Report", "Opens a new report"),
                   Tool(kPrint, 1, "Print", "Prints the active view"), Tool(0),
                   Tool(kDelete, 2, "Delete", "Deletes the selected row"),
                   Tool(kRefresh, 3, "Refresh", "Asks the monitor again")};
        o.tool_strip = strip_.get();
        o.status_panes = 3;
        o.status_widths = {-1, 120, 80};
        o.width = 820;
        o.height = 560;
        o.application = &application_;
        // The last is refused and left out.
        o.accelerators = {{"Shift+F1", kContextHelp}, {"Ctrl+Alt+U", kShowNodeCount}, {"Hyper+U", kRefresh}};
        frame_ = std::make_unique<MainFrame>(o);
        frame_->OnUpdateCommand(kToolbar, [](CommandState& s) { s.checked = true; });
        frame_->OnCommand(kToolbar, [] {});
        frame_->AddTemplate({1, "Report", [] { return std::make_unique<ReportDocument>(); },
                             [] { return std::make_unique<ReportView>(); }});
        frame_->AddTemplate({2, "Chart", [] { return std::make_unique<Document>(); },
                             [] { return std::make_unique<ChartView>(); }});
        frame_->AddTemplate({3, "Paged", [] { return std::make_unique<Document>(); },
                             [] { return std::make_unique<PagedView>(); }});
    }
    void TearDown() override {
        frame_.reset();
        WxUiTest::TearDown();
    }
    std::unique_ptr<gdi::ImageSurface> strip_;
    CommandTarget application_;
    std::unique_ptr<MainFrame> frame_;
};

TEST_F(WxFrameTest, TwoTemplatesOpenTwoChildrenAndUpdatesGreyMenuAndTool) {
    auto* report = dynamic_cast<ReportView*>(frame_->OpenDocument(1));
    ASSERT_NE(report, nullptr);
    View* chart = frame_->OpenDocument(2);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(frame_->ChildCount(), 2);
    EXPECT_EQ(report->GetDocument()->Title(), "Report1");
    EXPECT_EQ(chart->GetDocument()->Title(), "Chart1");
    ASSERT_TRUE(LoopUntil([&] { return frame_->ActiveView() == chart; }));

    // The report active again, with no row selected: Delete greys in the menu and the tool bar.
    frame_->ActivateView(report);
    ASSERT_TRUE(LoopUntil([&] { return frame_->ActiveView() == report; }));
    frame_->UpdateCommandUI();
    wxMenuBar* bar = frame_->Window()->GetMenuBar();
    EXPECT_FALSE(bar->IsEnabled(frame_->WxIdOf(kDelete)));
    EXPECT_FALSE(frame_->ToolBar()->GetToolEnabled(frame_->WxIdOf(kDelete)));
    EXPECT_TRUE(bar->IsEnabled(frame_->WxIdOf(kRefresh)));
    EXPECT_TRUE(bar->IsChecked(frame_->WxIdOf(kToolbar)));
    EXPECT_FALSE(bar->IsEnabled(frame_->WxIdOf(kNewReport))) << "no handler anywhere";
    EXPECT_TRUE(bar->IsEnabled(frame_->WxIdOf(kPrint))) << "the child frame prints its view";
    report->selected = 2;
    frame_->UpdateCommandUI();
    EXPECT_TRUE(bar->IsEnabled(frame_->WxIdOf(kDelete)));
    EXPECT_TRUE(frame_->ToolBar()->GetToolEnabled(frame_->WxIdOf(kDelete)));
    report->selected = -1;
    frame_->UpdateCommandUI();

    // The frame as the user sees it, with a docked bar of two tabs.
    wxNotebook* tabs = frame_->DockedBar(DockSide::kLeft, 180);
    ASSERT_NE(tabs, nullptr);
    auto* nodes = new wxTreeCtrl(tabs, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    const wxTreeItemId root = nodes->AddRoot("root");
    const wxTreeItemId lan = nodes->AppendItem(root, "Office LAN");
    for (const char* name : {"ACCOUNTS1", "RECEPTION", "SERVER01"}) nodes->AppendItem(lan, name);
    nodes->Expand(lan);
    tabs->AddPage(nodes, "Nodes");
    tabs->AddPage(new wxTreeCtrl(tabs, wxID_ANY), "Groups");
    frame_->SetStatusText(0, "Ready");
    frame_->SetStatusText(1, "Connected");
    frame_->SetStatusText(2, "NUM");
    EXPECT_EQ(frame_->StatusText(1), "Connected");
    EXPECT_FALSE(test_support::SaveScreenshot(frame_->Window(), "mdi_frame").empty());
}

TEST_F(WxFrameTest, APostedCommandReachesTheActiveViewAndTheHooksTargetComesFirst) {
    auto* report = dynamic_cast<ReportView*>(frame_->OpenDocument(1));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(LoopUntil([&] { return frame_->ActiveView() == report; }));
    frame_->PostCommand(kRefresh);
    EXPECT_TRUE(report->log.empty()) << "a posted command waits for the loop";
    ASSERT_TRUE(LoopUntil([&] { return !report->log.empty(); }));
    EXPECT_EQ(report->log, std::vector<std::string>{"refresh"});

    // A command that only the application handles gets there through the chain.
    bool app_got = false;
    application_.OnCommand(kNewChart, [&] { app_got = true; });
    frame_->PostCommand(kNewChart);
    ASSERT_TRUE(LoopUntil([&] { return app_got; }));

    // The hook's target (a running report's view, say) is offered Refresh before the active view.
    CommandTarget running;
    bool running_got = false;
    running.OnCommand(kRefresh, [&] { running_got = true; });
    frame_->Router().SetHook([&](int id) -> CommandTarget* { return id == kRefresh ? &running : nullptr; });
    report->log.clear();
    wxCommandEvent menu(wxEVT_MENU, frame_->WxIdOf(kRefresh));
    frame_->Window()->GetEventHandler()->ProcessEvent(menu);
    EXPECT_TRUE(running_got);
    EXPECT_TRUE(report->log.empty());
    frame_->Router().SetHook({});
}

TEST_F(WxFrameTest, ADocumentWithTwoViewsUpdatesTheOtherWithAHint) {
    auto* first = dynamic_cast<ReportView*>(frame_->OpenDocument(1));
    ASSERT_NE(first, nullptr);
    auto* second = dynamic_cast<ReportView*>(frame_->OpenView(first->GetDocument(), 1));
    ASSERT_NE(second, nullptr);
    Document* document = first->GetDocument();
    EXPECT_EQ(document->Views().size(), 2u);
    first->hints.clear();
    second->hints.clear();
    document->UpdateAllViews(first, 7);
    EXPECT_TRUE(first->hints.empty());
    EXPECT_EQ(second->hints, std::vector<long>{7});
    document->SetModified();
    EXPECT_TRUE(document->IsModified());
    // Closing one view keeps the document for the other.
    ASSERT_TRUE(LoopUntil([&] { return frame_->ActiveView() == second; }));
    frame_->CloseActiveChild();
    EXPECT_EQ(frame_->ChildCount(), 1);
    EXPECT_EQ(document->Views().size(), 1u);
}

// The printer hand-off in use, recorded: what lp would get and the pages of the PDF it would print.
class RecordedPrinter {
public:
    RecordedPrinter() : saved_(CurrentPrinterHandoff()) {
        PrinterHandoff& h = CurrentPrinterHandoff();
        h.default_printer = [] { return std::optional<std::string>("office"); };
        h.run = [this](const std::vector<std::string>& argv, std::string*) {
            runs.push_back(argv);
            std::string info;
            pages.push_back(process::RunCaptured("pdfinfo", {argv.back()}, &info) == 0 ? PagesOf(info) : -1);
            return true;
        };
    }
    ~RecordedPrinter() { CurrentPrinterHandoff() = saved_; }
    std::vector<std::vector<std::string>> runs;
    std::vector<int> pages;  // -1 where pdfinfo could not tell

private:
    static int PagesOf(const std::string& info) {
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    PrinterHandoff saved_;
};

TEST_F(WxFrameTest, TheChildFramesPrintDirectPrintAndPreviewTheActiveView) {
    RecordedPrinter printer;
    View* view = frame_->OpenDocument(3);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(LoopUntil([&] { return frame_->ActiveView() == view; }));

    // Direct print: no dialog, every page the view counted as it began.
    frame_->PostCommand(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(LoopUntil([&] { return printer.runs.size() == 1; }));
    const std::vector<std::string>& argv = printer.runs[0];
    ASSERT_EQ(argv.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.end() - 1),
              (std::vector<std::string>{"lp", "-d", "office", "-t", "Paged1", "--"}));
    if (printer.pages[0] != -1) {
        EXPECT_EQ(printer.pages[0], 3);
    }

    // Preview: the same three pages; its Print asks the print dialog, whose range of pages 2 to
    // 3 is printed.
    frame_->PostCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(LoopUntil([&] { return frame_->Preview() != nullptr && frame_->Preview()->IsOpen(); }));
    EXPECT_EQ(frame_->Preview()->PageCount(), 3);
    EXPECT_FALSE(test_support::SaveScreenshot(frame_->Preview()->Window(), "mdi_frame_preview").empty());
    wxTimer on_print_dialog;
    on_print_dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(w);
            if (d == nullptr || !d->IsShown() || d->GetTitle() != "Print") continue;
            on_print_dialog.Stop();
            wxRadioButton* pages = nullptr;
            std::vector<wxTextCtrl*> edits;
            for (wxWindow* c : d->GetChildren()) {
                if (auto* r = dynamic_cast<wxRadioButton*>(c); r != nullptr && r->GetLabel() == "&Pages") pages = r;
                if (auto* t = dynamic_cast<wxTextCtrl*>(c)) edits.push_back(t);
            }
            if (pages == nullptr || edits.size() != 2) return;
            pages->SetValue(true);
            edits[0]->ChangeValue("2");
            edits[1]->ChangeValue("3");
            wxWindow* ok_button = d->FindWindow(IDOK);  // the table keeps its ids
            if (ok_button == nullptr) return;
            wxCommandEvent ok(wxEVT_BUTTON, IDOK);
            ok.SetEventObject(ok_button);
            ok_button->GetEventHandler()->ProcessEvent(ok);
            return;
        }
    });
    on_print_dialog.Start(50);
    wxButton* print_button = nullptr;
    for (wxWindow* c : frame_->Preview()->Window()->GetChildren()) {
        if (auto* b = dynamic_cast<wxButton*>(c); b != nullptr && b->GetLabel() == "&Print...") print_button = b;
    }
    ASSERT_NE(print_button, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, print_button->GetId());
    press.SetEventObject(print_button);
    print_button->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(LoopUntil([&] { return printer.runs.size() == 2; }));
    EXPECT_FALSE(frame_->Preview() != nullptr && frame_->Preview()->IsOpen());
    if (printer.pages[1] != -1) {
        EXPECT_EQ(printer.pages[1], 2);
    }

    // A preview goes with its view.
    frame_->PostCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(LoopUntil([&] { return frame_->Preview() != nullptr && frame_->Preview()->IsOpen(); }));
    frame_->CloseActiveChild();
    EXPECT_EQ(frame_->Preview(), nullptr);
}

// The console's tool bar as its resources give it: strip 128 beside the program and the tips and
// fly-by help from the strings of the command ids.
TEST_F(WxFrameTest, AToolBarResourceGivesImagesTipsAndFlyByHelp) {
    const std::string folder = machine_root_.Root() + "/resources-vtl";
    std::filesystem::create_directories(folder);
    const std::optional<gdi::Dib> dib = gdi::GetDibBits(strip_->AsBitmap(), 24);
    ASSERT_TRUE(dib);
    ASSERT_EQ(gdi::WriteBmpFile(folder + "/128.bmp", *dib), fs::Error::kSuccess);
    SetResourceFolder(folder);
    static constexpr strings::StringEntry kStrings[] = {
        {kNewReport, "Opens a new report\nNew Report"},
        {kPrint, "Prints the active view\nPrint"},
        {kDelete, "Deletes the selected row"},  // no tip
    };
    strings::RegisterStringTable("vtl-toolbar-test", kStrings);

    MainFrame::Options o;
    o.title = "Vantrel";
    o.status_panes = 3;
    EXPECT_FALSE(MainFrame::LoadToolBar("vtl", "vtl-toolbar-test", 129, {kNewReport}, &o)) << "no strip 129";
    ASSERT_TRUE(MainFrame::LoadToolBar("vtl", "vtl-toolbar-test", 128, {kNewReport, kPrint, 0, kDelete, kRefresh}, &o));
    SetResourceFolder({});
    ASSERT_EQ(o.tools.size(), 5u);
    EXPECT_EQ(o.tools[0].tip, "New Report");
    EXPECT_EQ(o.tools[0].help, "Opens a new report");
    EXPECT_EQ(o.tools[2].id, 0);
    EXPECT_EQ(o.tools[3].image, 2) << "the separator takes no image";
    EXPECT_EQ(o.tools[3].tip, "");
    EXPECT_EQ(o.tools[3].help, "Deletes the selected row");
    EXPECT_EQ(o.tools[4].image, 3);

    frame_.reset();
    frame_ = std::make_unique<MainFrame>(o);
    frame_->OnCommand(kNewReport, [] {});
    wxToolBar* tools = frame_->ToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetToolShortHelp(frame_->WxIdOf(kPrint)), "Print");
    EXPECT_EQ(tools->GetToolLongHelp(frame_->WxIdOf(kDelete)), "Deletes the selected row");
    // Image 2 of the strip (red) is the Delete tool's; the strip's grey is transparent.
    const wxToolBarToolBase* tool = tools->FindById(frame_->WxIdOf(kDelete));
    ASSERT_NE(tool, nullptr);
    const wxBitmap bitmap = tool->GetNormalBitmap();
    ASSERT_TRUE(bitmap.IsOk());
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(8, 8), 200);
    EXPECT_EQ(image.GetGreen(8, 8), 30);
    EXPECT_TRUE(image.HasMask() || image.HasAlpha());
    frame_->SetStatusText(0, "Ready");
    EXPECT_FALSE(test_support::SaveScreenshot(frame_->Window(), "mdi_frame_resource_toolbar").empty());
}

// The administration program's frame: one document at a time, its view filling the frame.
TEST_F(WxFrameTest, ASingleDocumentFrameShowsOneViewThatCommandsReach) {
    frame_.reset();
    MainFrame::Options o;
    o.title = "Vantrel Administrator";
    o.menus = {{"&Edit", {Item(kRefresh, "&Refresh\tF5")}}};
    o.status_panes = 1;
    o.width = 480;
    o.height = 320;
    o.single_document = true;
    frame_ = std::make_unique<MainFrame>(o);
    frame_->AddTemplate({1, "Report", [] { return std::make_unique<ReportDocument>(); },
                         [] { return std::make_unique<ReportView>(); }});
    auto* first = dynamic_cast<ReportView*>(frame_->OpenDocument(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frame_->ActiveView(), first);
    EXPECT_EQ(frame_->DockedBar(DockSide::kLeft, 100), nullptr);
    test_support::Settle();
    const wxSize client = frame_->Window()->GetClientSize();
    EXPECT_EQ(frame_->ViewWindow(first)->GetSize(), client);
    frame_->PostCommand(kRefresh);
    ASSERT_TRUE(LoopUntil([&] { return !first->log.empty(); }));
    frame_->SetStatusText(0, "Ready");
    EXPECT_FALSE(test_support::SaveScreenshot(frame_->Window(), "sdi_frame").empty());

    // Another document replaces the one shown; the same one keeps its view.
    auto* second = dynamic_cast<ReportView*>(frame_->OpenDocument(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame_->ChildCount(), 1);
    EXPECT_EQ(frame_->ActiveView(), second);
    EXPECT_EQ(frame_->OpenView(second->GetDocument(), 1), second);
    EXPECT_EQ(frame_->ChildCount(), 1);
}

TEST_F(WxFrameTest, KeysWithoutAMenuItemReachTheirCommandsUnlessDisabled) {
    std::vector<int> got;
    bool node_count_enabled = true;
    frame_->OnCommand(kContextHelp, [&] { got.push_back(kContextHelp); });
    frame_->OnCommand(kShowNodeCount, [&] { got.push_back(kShowNodeCount); });
    frame_->OnUpdateCommand(kShowNodeCount, [&](CommandState& s) { s.enabled = node_count_enabled; });
    EXPECT_EQ(frame_->Window()->GetMenuBar()->FindItem(frame_->WxIdOf(kShowNodeCount)), nullptr);
    View* report = frame_->OpenDocument(1);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(LoopUntil([&] { return frame_->ActiveView() == report; }));
    frame_->ViewWindow(report)->SetFocus();
    test_support::Settle();

    wxUIActionSimulator keys;
    keys.Char(WXK_F1, wxMOD_SHIFT);
    keys.Char('u', wxMOD_CONTROL | wxMOD_ALT);
    ASSERT_TRUE(LoopUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<int>{kContextHelp, kShowNodeCount}));

    // A disabled command's key does nothing, as its greyed menu item would.
    node_count_enabled = false;
    keys.Char('u', wxMOD_CONTROL | wxMOD_ALT);
    keys.Char(WXK_F1, wxMOD_SHIFT);
    ASSERT_TRUE(LoopUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (std::vector<int>{kContextHelp, kShowNodeCount, kContextHelp}));
}

TEST_F(WxFrameTest, AMinimisedPlacementReadsBackMinimisedUntilRestored) {
    WindowPlacement placement = frame_->GetPlacement();
    EXPECT_FALSE(placement.minimized);
    placement.minimized = true;
    frame_->SetPlacement(placement);
    test_support::Settle();
    // What the frame was told: Xvfb has no window manager to carry it out.
    EXPECT_TRUE(frame_->GetPlacement().minimized);
    placement.minimized = false;
    frame_->SetPlacement(placement);
    EXPECT_FALSE(frame_->GetPlacement().minimized);
}

// A 60 by 40 picture: red left half, blue right half.
std::shared_ptr<gdi::ImageSurface> Logo() {
    auto logo = std::make_shared<gdi::ImageSurface>(60, 40);
    gdi::DeviceContext& dc = logo->BeginPaint();
    gdi::Brush red = gdi::CreateSolidBrush(gdi::Rgb(200, 30, 30));
    gdi::Brush blue = gdi::CreateSolidBrush(gdi::Rgb(30, 60, 200));
    dc.FillRect(gdi::Rect{0, 0, 30, 40}, red);
    dc.FillRect(gdi::Rect{30, 0, 60, 40}, blue);
    gdi::DeleteObject(red);
    gdi::DeleteObject(blue);
    logo->EndPaint();
    return logo;
}

std::array<std::uint8_t, 3> PixelAt(const test_support::ScreenPixels& pixels, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * pixels.width + x) * 3;
    return {pixels.rgb[at], pixels.rgb[at + 1], pixels.rgb[at + 2]};
}

constexpr std::array<std::uint8_t, 3> kRed{200, 30, 30}, kBlue{30, 60, 200};

TEST_F(WxFrameTest, TheClientAreaShowsThePictureWhereTheProgramPutsItBehindTheChildFrames) {
    // The program keeps the picture in the area's bottom-right corner, 8 pixels in.
    const auto corner = [](int width, int height) { return POINT{width - 68, height - 48}; };
    int reports = 0;
    frame_->on_client_area_size = [&](int width, int height) {
        ++reports;
        frame_->MoveClientPicture(corner(width, height));
    };
    const SIZE area = frame_->ClientAreaSize();
    frame_->SetClientPicture(Logo(), corner(area.cx, area.cy));
    wxWindow* shown = frame_->ClientPictureWindow();
    ASSERT_NE(shown, nullptr);

    const auto expect_picture_in_corner = [&] {
        test_support::ScreenPixels pixels;
        ASSERT_TRUE(test_support::ReadScreenPixels(shown, &pixels));
        const SIZE now = frame_->ClientAreaSize();
        ASSERT_EQ(pixels.width, now.cx);
        ASSERT_EQ(pixels.height, now.cy);
        const POINT at = corner(now.cx, now.cy);
        EXPECT_EQ(PixelAt(pixels, at.x + 2, at.y + 2), kRed);
        EXPECT_EQ(PixelAt(pixels, at.x + 57, at.y + 37), kBlue);
        EXPECT_NE(PixelAt(pixels, at.x - 2, at.y + 2), kRed) << "the background left of it";
        EXPECT_NE(PixelAt(pixels, 5, 5), kRed);
    };
    expect_picture_in_corner();

    // The frame grows: the program hears of the new area and moves the picture into its corner.
    const int before = reports;
    frame_->Window()->SetSize(900, 640);
    ASSERT_TRUE(LoopUntil([&] { return reports > before && frame_->ClientAreaSize().cx == shown->GetSize().x; }));
    expect_picture_in_corner();

    // A child frame covers it; with the last one closed it shows again.
    ASSERT_NE(frame_->OpenDocument(2), nullptr);
    EXPECT_FALSE(shown->IsShown());
    frame_->CloseActiveChild();
    EXPECT_EQ(frame_->ChildCount(), 0);
    EXPECT_TRUE(shown->IsShown());
    expect_picture_in_corner();
}

// The console's report bar: a tab strip that the main view fills, and two buttons below.
DialogTemplate ReportBarTable() {
    DialogTemplate t;
    t.id = 103;
    t.cx = 171;
    t.cy = 241;
    const auto add = [&](ControlKind kind, int id, std::string text, int x, int y, int cx, int cy) {
        t.controls.push_back(Control(kind, std::move(text), id, x, y, cx, cy));
    };
    add(ControlKind::kTabControl, 1003, "Tab1", 5, 5, 160, 215);
    add(ControlKind::kButton, 1001, "Configure", 5, 223, 45, 14);
    add(ControlKind::kButton, 1002, "Refresh", 55, 223, 45, 14);
    return t;
}

// A report view that says when it goes.
class WatchedView : public ReportView {
public:
    explicit WatchedView(bool* gone) : gone_(gone) {}
    ~WatchedView() override { *gone_ = true; }

private:
    bool* gone_;
};

TEST_F(WxFrameTest, TheDockedBarHoldsAPanelWithAViewThatTheHookReachesAndThatClosesWithTheFrame) {
    bool view_gone = false;
    frame_->AddTemplate({129, "Main", [] { return std::make_unique<ReportDocument>(); },
                         [&view_gone] { return std::make_unique<WatchedView>(&view_gone); }});
    frame_->Window()->SetSize(900, 720);
    frame_->SetClientPicture(Logo(), POINT{300, 200});

    wxWindow* bar = frame_->DockedBarWindow(DockSide::kLeft, 300);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame_->DockedBar(DockSide::kLeft, 300), nullptr) << "no tabs in a bar made for a window";
    Dialog report_bar(ReportBarTable());
    wxWindow* panel = report_bar.CreateAsPage(bar);
    ASSERT_NE(panel, nullptr);
    auto* tabs = dynamic_cast<wxNotebook*>(report_bar.ControlWindow(1003));
    ASSERT_NE(tabs, nullptr);
    for (const char* name : {"Users", "Sites", "Overview"}) tabs->AddPage(new wxPanel(tabs), name);
    std::vector<std::pair<int, int>> bar_sizes;
    frame_->on_docked_bar_size = [&](int width, int height) { bar_sizes.emplace_back(width, height); };
    frame_->SetDockedBarContent(panel);

    // The view takes the tab strip's page area.
    const RECT strip = report_bar.ControlPixels(1003);
    auto* main_view = dynamic_cast<ReportView*>(
        frame_->OpenDocumentIn(129, panel, RECT{strip.left + 4, strip.top + 24, strip.right - 4, strip.bottom - 4}));
    ASSERT_NE(main_view, nullptr);
    EXPECT_EQ(main_view->GetDocument()->Title(), "Main1");
    EXPECT_EQ(frame_->ChildCount(), 0) << "no child frame";
    EXPECT_EQ(frame_->ActiveView(), nullptr);
    test_support::Settle();
    EXPECT_FALSE(bar_sizes.empty());
    EXPECT_EQ(bar->GetSize().x, 300);
    EXPECT_EQ(frame_->DockedBarWidth(), 300);
    test_support::ScreenPixels pixels;
    ASSERT_TRUE(test_support::ReadScreenPixels(frame_->ViewWindow(main_view), &pixels));
    EXPECT_EQ(pixels.width, strip.right - strip.left - 8);
    EXPECT_EQ(PixelAt(pixels, 150, 12), (std::array<std::uint8_t, 3>{220, 226, 240})) << "the view draws its header";
    frame_->SetStatusText(0, "Ready");
    EXPECT_FALSE(test_support::SaveScreenshot(frame_->Window(), "mdi_frame_picture_and_bar").empty());

    // The hook hands commands to the view, its document and its frame's printing.
    bool saved = false;
    main_view->GetDocument()->OnCommand(kSaveAsHtml, [&] { saved = true; });
    EXPECT_FALSE(frame_->Router().Update(ID_FILE_PRINT_PREVIEW).enabled) << "no active child frame";
    frame_->Router().SetHook([&](int) { return frame_->FrameTarget(main_view); });
    EXPECT_TRUE(frame_->Router().Update(ID_FILE_PRINT_PREVIEW).enabled);
    frame_->PostCommand(kRefresh);
    frame_->PostCommand(kSaveAsHtml);
    frame_->PostCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(LoopUntil([&] { return frame_->Preview() != nullptr && frame_->Preview()->IsOpen(); }));
    EXPECT_EQ(main_view->log, std::vector<std::string>{"refresh"});
    EXPECT_TRUE(saved);
    EXPECT_EQ(frame_->Preview()->PageCount(), 1);
    frame_->Preview()->Close();

    // The sash: dragged 50 pixels in, the bar keeps what it left, also when hidden and shown.
    wxUIActionSimulator mouse;
    const wxPoint sash = bar->ClientToScreen(wxPoint(bar->GetSize().x - 2, 300));
    mouse.MouseMove(sash);
    mouse.MouseDown();
    mouse.MouseMove(sash - wxPoint(25, 0));
    mouse.MouseMove(sash - wxPoint(50, 0));
    mouse.MouseUp();
    ASSERT_TRUE(LoopUntil([&] { return frame_->DockedBarWidth() != 300; }));
    const int dragged = frame_->DockedBarWidth();
    EXPECT_NEAR(dragged, 250, 6);
    test_support::Settle();
    EXPECT_EQ(bar->GetSize().x, dragged);
    const int client_width = frame_->ClientAreaSize().cx;
    frame_->ShowDockedBar(false);
    test_support::Settle();
    EXPECT_FALSE(frame_->IsDockedBarShown());
    EXPECT_EQ(frame_->ClientAreaSize().cx, client_width + dragged) << "the client area takes the bar's place";
    EXPECT_EQ(frame_->DockedBarWidth(), dragged);
    frame_->ShowDockedBar(true);
    test_support::Settle();
    EXPECT_TRUE(frame_->IsDockedBarShown());
    EXPECT_EQ(bar->GetSize().x, dragged);
    EXPECT_EQ(frame_->ClientAreaSize().cx, client_width);

    frame_->Router().SetHook({});
    frame_->Close();
    EXPECT_TRUE(view_gone) << "the view closes with the frame";
}

TEST_F(WxFrameTest, AViewInAProgramsWindowGoesWhenThatWindowGoesFirst) {
    bool view_gone = false;
    frame_->AddTemplate({129, "Main", [] { return std::make_unique<ReportDocument>(); },
                         [&view_gone] { return std::make_unique<WatchedView>(&view_gone); }});
    auto* panel = new wxPanel(frame_->DockedBarWindow(DockSide::kRight, 200));
    frame_->SetDockedBarContent(panel);
    View* view = frame_->OpenDocumentIn(129, panel, RECT{4, 4, 180, 300});
    ASSERT_NE(view, nullptr);
    ASSERT_NE(frame_->FrameTarget(view), nullptr);
    test_support::Settle();
    panel->Destroy();
    EXPECT_TRUE(view_gone);
    EXPECT_EQ(frame_->FrameTarget(view), nullptr);
    EXPECT_EQ(frame_->ViewWindow(view), nullptr);
    frame_->Close();
}

}  // namespace
}  // namespace platform::ui
