#include "platform/ui/wx/wx_frame.h"
#include "platform/ui/wx/wx_text.h"

#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/laywin.h>
#include <wx/menu.h>
#include <wx/mdi.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <map>
#include <optional>
#include <set>

#include "platform/strings/string_table.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/host.h"
#include "platform/ui/wx/accelerator_keys.h"
#include "platform/ui/wx/resources.h"
#include "platform/ui/wx/wx_common_dialogs.h"
#include "platform/ui/wx/wx_preview.h"
#include "platform/ui/wx/wx_view_window.h"
#include "platform/ui/wx/wx_windows.h"

namespace platform::ui {
namespace {


wxImage ImageOf(const gdi::ImageSurface& surface, const gdi::Rect& wanted) {
    gdi::Rect area = wanted;
    std::vector<std::uint8_t> rgb = surface.CopyRgb(&area);
    wxImage image(area.Width(), area.Height(), false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return image;
}

// The MDI client area's picture. GTK's client area is a tab control that draws nothing of a
// program's, so the picture is a window of its own laid exactly over the area and shown while no
// child frame covers the area.
class ClientPicture : public wxWindow {
public:
    explicit ClientPicture(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &ClientPicture::OnPaint, this);
    }
    void SetPicture(const gdi::ImageSurface& picture) {
        bitmap_ = wxBitmap(ImageOf(picture, gdi::Rect{0, 0, picture.Width(), picture.Height()}));
        Refresh();
    }
    void MoveTo(const wxPoint& at) {
        at_ = at;
        Refresh();
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        // The frame's own face: the area reads as empty, not as a white document.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, at_);
    }
    wxBitmap bitmap_;
    wxPoint at_;
};

// The route of a view's frame: the view, its document, then the frame's own commands.
class FrameRoute : public CommandTarget {
public:
    FrameRoute(View* view, Document* document, CommandTarget* own) : targets_{view, document, own} {}
    bool HandleCommand(int id) override {
        for (CommandTarget* target : targets_) {
            if (target != nullptr && target->HandleCommand(id)) return true;
        }
        return false;
    }
    bool HandleUpdate(CommandState& state) override {
        for (CommandTarget* target : targets_) {
            if (target != nullptr && target->HandleUpdate(state)) return true;
        }
        return false;
    }

private:
    CommandTarget* targets_[3];
};

int AcceleratorFlags(unsigned modifiers) {
    int flags = wxACCEL_NORMAL;
    if ((modifiers & kModControl) != 0) flags |= wxACCEL_CTRL;
    if ((modifiers & kModShift) != 0) flags |= wxACCEL_SHIFT;
    if ((modifiers & kModAlt) != 0) flags |= wxACCEL_ALT;
    return flags;
}

// wx ids of commands: above wx's own (wxID_HIGHEST) and below its limit of 0x7FFF.
constexpr int kFirstWxId = 10000;

}  // namespace

struct MainFrame::Impl {
    MainFrame* self = nullptr;
    Options options;
    wxFrame* frame = nullptr;
    wxMDIParentFrame* mdi = nullptr;  // the frame, when it is an MDI one
    wxToolBar* toolbar = nullptr;
    wxSashLayoutWindow* dock = nullptr;
    wxNotebook* dock_tabs = nullptr;
    wxWindow* dock_content = nullptr;
    int dock_width = 0;
    ClientPicture* picture = nullptr;
    std::shared_ptr<const gdi::ImageSurface> picture_surface;
    wxSize client_area_size{-1, -1};
    // The frame was told to minimise and has not been restored since (without a window manager
    // the toolkit never learns that it is).
    bool told_minimized = false;
    std::set<int> accelerator_commands;  // commands of accelerators without a menu item
    std::map<int, DocTemplate> templates;
    std::map<int, int> template_counts;
    std::vector<int> command_ids;
    std::map<int, std::string> accelerators;  // the "\t..." part of each item's text
    // The programs' command ids (most at 0x8000 and above) are not wx's: wx takes menu and tool
    // ids below 0x7FFF, outside its own range. Each command gets a wx id of its own.
    std::map<int, int> wx_ids;       // command id -> wx id
    std::map<int, int> command_of;   // wx id -> command id
    int next_wx_id = kFirstWxId;

    int WxId(int command) {
        const auto it = wx_ids.find(command);
        if (it != wx_ids.end()) return it->second;
        const int id = next_wx_id++;
        wx_ids[command] = id;
        command_of[id] = command;
        return id;
    }
    int CommandOf(int wx_id) const {
        const auto it = command_of.find(wx_id);
        return it == command_of.end() ? 0 : it->second;
    }
    std::vector<std::unique_ptr<Document>> documents;
    struct Child {
        // Its MDI child frame, or its view's window in a single-document frame or in a program's
        // window.
        wxWindow* frame = nullptr;
        std::unique_ptr<View> view;
        Document* document = nullptr;
        ViewCanvas* window = nullptr;
        CommandTarget target;  // the frame's own commands
        std::unique_ptr<FrameRoute> route;
        bool hosted = false;  // in a program's window
    };
    std::map<wxWindow*, std::unique_ptr<Child>> children;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool closing = false;
    PageSetup page_setup;
    std::unique_ptr<PreviewWindow> preview;
    View* preview_view = nullptr;

    std::string TitleOf(View* view) const {
        Document* document = view->GetDocument();
        return document != nullptr && !document->Title().empty() ? document->Title() : options.title;
    }

    // Print: the print dialog (asked with the view's highest page) unless printing directly,
    // then the job with its progress window, whose Escape or Cancel ends it.
    void Print(View* view, bool ask) {
        if (frame == nullptr) return;
        PageSetup setup = page_setup;
        setup.from_page = setup.to_page = 0;
        if (ask) {
            PrintInfo probe;
            if (!view->OnPreparePrinting(probe)) return;
            if (!PrintDialog(frame, probe.max_page, &setup)) return;
        }
        PrintProgress progress(frame, "Printing");
        PrintView(*view, TitleOf(view), setup, progress.Check());
    }

    void Preview(View* view) {
        preview.reset();
        preview_view = view;
        preview = std::make_unique<PreviewWindow>(*view, TitleOf(view), page_setup, [this, view] {
            // The preview has closed itself; its view may have gone meanwhile.
            for (const auto& [f, c] : children) {
                if (c->view.get() == view) Print(view, true);
            }
        });
    }

    Child* Active() const {
        if (frame == nullptr) return nullptr;
        if (mdi != nullptr) {
            wxWindow* active = mdi->GetActiveChild();
            const auto it = children.find(active);
            if (it != children.end() && !it->second->hosted) return it->second.get();
        }
        // GTK may not have told the frame yet: a single child is the active one.
        Child* only = nullptr;
        for (const auto& [f, c] : children) {
            if (c->hosted) continue;
            if (only != nullptr) return nullptr;
            only = c.get();
        }
        return only;
    }

    int FrameChildCount() const {
        int count = 0;
        for (const auto& [f, c] : children) count += c->hosted ? 0 : 1;
        return count;
    }

    Child* ChildOf(const View* view) const {
        for (const auto& [f, c] : children) {
            if (c->view.get() == view) return c.get();
        }
        return nullptr;
    }

    // The docked bar, the picture and the client area placed in the frame; the program hears of a
    // new size of the client area.
    void Layout() {
        if (mdi == nullptr) return;
        wxLayoutAlgorithm().LayoutMDIFrame(mdi);
        const wxRect area = mdi->GetClientWindow()->GetRect();
        if (picture != nullptr) {
            picture->SetSize(area);
            picture->Show(FrameChildCount() == 0);
        }
        if (area.GetSize() != client_area_size) {
            client_area_size = area.GetSize();
            if (self->on_client_area_size) self->on_client_area_size(area.width, area.height);
        }
    }
    bool OwnLayout() const { return mdi != nullptr && (dock != nullptr || picture != nullptr); }

    wxSashLayoutWindow* Dock(DockSide side, int width) {
        if (dock != nullptr || mdi == nullptr) return dock;
        dock_width = width;
        dock = new wxSashLayoutWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(width, 400),
                                      wxNO_BORDER | wxSW_3D | wxCLIP_CHILDREN);
        dock->SetDefaultSize(wxSize(width, 1000));
        dock->SetOrientation(wxLAYOUT_VERTICAL);
        dock->SetAlignment(side == DockSide::kLeft ? wxLAYOUT_LEFT : wxLAYOUT_RIGHT);
        dock->SetSashVisible(side == DockSide::kLeft ? wxSASH_RIGHT : wxSASH_LEFT, true);
        dock->Bind(wxEVT_SASH_DRAGGED, [this](wxSashEvent& event) {
            if (event.GetDragStatus() == wxSASH_STATUS_OUT_OF_RANGE) return;
            dock_width = event.GetDragRect().width;
            dock->SetDefaultSize(wxSize(dock_width, 1000));
            Layout();
        });
        dock->SetSizer(new wxBoxSizer(wxVERTICAL));
        Layout();
        return dock;
    }

    wxMenu* MakeMenu(const std::vector<MenuItemSpec>& items) {
        auto* menu = new wxMenu;
        for (const MenuItemSpec& item : items) {
            if (item.id == 0 && item.submenu.empty()) {
                menu->AppendSeparator();
            } else if (!item.submenu.empty()) {
                menu->AppendSubMenu(MakeMenu(item.submenu), FromUtf8(item.text));
            } else {
                menu->Append(WxId(item.id), FromUtf8(item.text), FromUtf8(item.help),
                             item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
                if (std::find(command_ids.begin(), command_ids.end(), item.id) == command_ids.end()) {
                    command_ids.push_back(item.id);
                }
                const std::size_t tab = item.text.find('\t');
                accelerators[item.id] = tab == std::string::npos ? std::string() : item.text.substr(tab);
            }
        }
        return menu;
    }

    // The child's view and its record go (and its document with its last view); its window is
    // destroyed unless wx is destroying it already.
    void CloseChild(wxWindow* child_frame, bool destroy = true) {
        const auto it = children.find(child_frame);
        if (it == children.end()) return;
        std::unique_ptr<Child> child = std::move(it->second);
        children.erase(it);
        Document* document = child->document;
        if (preview_view == child->view.get()) {
            preview.reset();
            preview_view = nullptr;
        }
        child->window->Detach();
        child->route.reset();
        child->view.reset();
        // A document goes with its last view.
        if (document != nullptr && document->Views().empty()) {
            documents.erase(std::remove_if(documents.begin(), documents.end(),
                                           [&](const auto& d) { return d.get() == document; }),
                            documents.end());
        }
        if (destroy) child_frame->Destroy();
        // The client area's picture shows again when the last child frame has gone.
        if (picture != nullptr && !closing && FrameChildCount() == 0) picture->Show();
    }

    // A child record for a view of the template: the view attached to its document, with the
    // frame's printing commands.
    std::unique_ptr<Child> MakeChild(const DocTemplate& doc_template, Document* document) {
        auto child = std::make_unique<Child>();
        child->document = document;
        child->view = doc_template.make_view();
        child->view->AttachDocument(document);
        View* v = child->view.get();
        child->target.OnCommand(ID_FILE_PRINT, [this, v] { Print(v, true); });
        child->target.OnCommand(ID_FILE_PRINT_DIRECT, [this, v] { Print(v, false); });
        child->target.OnCommand(ID_FILE_PRINT_PREVIEW, [this, v] { Preview(v); });
        child->route = std::make_unique<FrameRoute>(v, document, &child->target);
        return child;
    }
};

bool MainFrame::LoadToolBar(std::string_view program, std::string_view deliverable, unsigned resource_id,
                            const std::vector<int>& buttons, Options* options) {
    std::shared_ptr<const gdi::ImageSurface> strip = LoadResourceSurface(program, resource_id);
    if (strip == nullptr) return false;
    std::vector<ToolSpec> tools;
    int image = 0;
    for (const int id : buttons) {
        ToolSpec tool;
        tool.id = id;
        if (id != 0) {
            tool.image = image++;
            const std::string text(strings::LoadString(deliverable, static_cast<std::uint32_t>(id)).value_or(""));
            const std::size_t newline = text.find('\n');
            tool.help = text.substr(0, newline);
            if (newline != std::string::npos) tool.tip = text.substr(newline + 1);
        }
        tools.push_back(std::move(tool));
    }
    options->tools = std::move(tools);
    options->tool_strip = strip.get();
    options->loaded_strip = std::move(strip);
    return true;
}

MainFrame::MainFrame(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->options = std::move(options);
    Impl& m = *impl_;
    if (m.options.single_document) {
        m.frame = new wxFrame(nullptr, wxID_ANY, FromUtf8(m.options.title), wxDefaultPosition,
                              wxSize(m.options.width, m.options.height));
        m.frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    } else {
        m.mdi = new wxMDIParentFrame(nullptr, wxID_ANY, FromUtf8(m.options.title), wxDefaultPosition,
                                     wxSize(m.options.width, m.options.height));
        m.frame = m.mdi;
    }
    auto* bar = new wxMenuBar;
    for (const MenuSpec& menu : m.options.menus) bar->Append(m.MakeMenu(menu.items), FromUtf8(menu.title));
    m.frame->SetMenuBar(bar);
    std::vector<wxAcceleratorEntry> keys;
    for (const AcceleratorSpec& accelerator : m.options.accelerators) {
        const std::optional<AcceleratorKey> key = ParseAcceleratorKey(accelerator.key);
        const int code = key ? WxKeyOf(key->virtual_key) : 0;
        if (code == 0 || accelerator.id == 0) continue;
        keys.emplace_back(AcceleratorFlags(key->modifiers), code, m.WxId(accelerator.id));
        m.accelerator_commands.insert(accelerator.id);
    }
    if (!keys.empty()) m.frame->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    if (!m.options.tools.empty()) {
        m.toolbar = m.frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
        m.toolbar->SetToolBitmapSize(wxSize(16, 16));
        for (const ToolSpec& tool : m.options.tools) {
            if (tool.id == 0) {
                m.toolbar->AddSeparator();
                continue;
            }
            wxBitmap bitmap(16, 16);
            // A strip with fewer images than tools leaves the rest blank.
            if (m.options.tool_strip != nullptr && tool.image >= 0 &&
                (tool.image + 1) * 16 <= m.options.tool_strip->Width() && m.options.tool_strip->Height() >= 16) {
                wxImage image = ImageOf(*m.options.tool_strip, gdi::Rect{tool.image * 16, 0, tool.image * 16 + 16, 16});
                // The strip's light grey is its background, as tool bar strips have it.
                image.SetMaskColour(192, 192, 192);
                bitmap = wxBitmap(image);
            }
            const int wx_id = m.WxId(tool.id);
            m.toolbar->AddTool(wx_id, FromUtf8(tool.tip), bitmap, FromUtf8(tool.tip), wxITEM_NORMAL);
            m.toolbar->SetToolLongHelp(wx_id, FromUtf8(tool.help));
            if (std::find(m.command_ids.begin(), m.command_ids.end(), tool.id) == m.command_ids.end()) {
                m.command_ids.push_back(tool.id);
            }
        }
        m.toolbar->Realize();
    }
    m.frame->CreateStatusBar(std::max(1, m.options.status_panes));
    if (!m.options.status_widths.empty()) {
        m.frame->SetStatusWidths(static_cast<int>(m.options.status_widths.size()), m.options.status_widths.data());
    }
    m.frame->SetStatusBarPane(0);

    router_.SetChain([this] {
        std::vector<CommandTarget*> chain;
        if (Impl::Child* child = impl_->Active()) {
            chain = {child->view.get(), child->document, &child->target};
        }
        chain.push_back(this);
        chain.push_back(impl_->options.application);
        return chain;
    });
    OnCommand(ID_FILE_PRINT_SETUP, [this] {
        if (impl_->frame != nullptr) PrintSetupDialog(impl_->frame, &impl_->page_setup);
    });
    m.frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        const int command = impl_->CommandOf(event.GetId());
        // A key has no item to grey: a disabled command ignores it, as a greyed item would.
        if (command != 0 && impl_->accelerator_commands.count(command) != 0 && !router_.Update(command).enabled) return;
        if (command == 0 || !router_.Route(command)) event.Skip();
    });
    m.frame->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        UpdateCommandUI();
        event.Skip();
    });
    m.frame->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // With more than the client area in the frame, wx no longer makes that area fill it.
        if (impl_->OwnLayout()) {
            impl_->Layout();
        } else {
            event.Skip();
        }
    });
    m.frame->Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& event) {
        if (!event.IsIconized()) impl_->told_minimized = false;
        event.Skip();
    });
    m.frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (on_close && !on_close() && event.CanVeto()) {
            event.Veto();
            return;
        }
        Close();
    });
    // Log-off and shutdown close the program as its close box does.
    m.frame->Bind(wxEVT_END_SESSION, [this](wxCloseEvent&) { Close(); });
    m.frame->Show();
}

MainFrame::~MainFrame() { Close(); }

void MainFrame::Close() {
    Impl& m = *impl_;
    if (m.frame == nullptr || m.closing) return;
    m.closing = true;
    *m.alive = false;
    m.preview.reset();
    m.preview_view = nullptr;
    while (!m.children.empty()) m.CloseChild(m.children.begin()->first);
    m.frame->Destroy();
    m.frame = nullptr;
    m.mdi = nullptr;
    m.toolbar = nullptr;
    m.dock = nullptr;
    m.dock_tabs = nullptr;
    m.dock_content = nullptr;
    m.picture = nullptr;
}

void MainFrame::AddTemplate(DocTemplate doc_template) {
    const int id = doc_template.id;
    impl_->templates[id] = std::move(doc_template);
}

View* MainFrame::OpenDocument(int template_id) {
    const auto it = impl_->templates.find(template_id);
    if (it == impl_->templates.end() || impl_->frame == nullptr) return nullptr;
    std::unique_ptr<Document> document = it->second.make_document();
    const int number = ++impl_->template_counts[template_id];
    document->SetTitle(it->second.name + std::to_string(number));
    Document* raw = document.get();
    impl_->documents.push_back(std::move(document));
    return OpenView(raw, template_id);
}

View* MainFrame::OpenView(Document* document, int template_id) {
    const auto it = impl_->templates.find(template_id);
    if (it == impl_->templates.end() || impl_->frame == nullptr || document == nullptr) return nullptr;
    if (impl_->mdi == nullptr && !impl_->children.empty()) {
        // A single-document frame shows one view: of this document, the one it has; another
        // document replaces the one shown.
        Impl::Child* shown = impl_->children.begin()->second.get();
        if (shown->document == document) return shown->view.get();
        impl_->CloseChild(impl_->children.begin()->first);
    }
    std::unique_ptr<Impl::Child> child = impl_->MakeChild(it->second, document);
    View* v = child->view.get();
    document->on_title_changed = [this](Document& d) {
        for (auto& [f, c] : impl_->children) {
            if (auto* child_frame = dynamic_cast<wxMDIChildFrame*>(f); child_frame != nullptr && c->document == &d) {
                child_frame->SetTitle(FromUtf8(d.Title()));
            }
        }
    };
    if (impl_->mdi == nullptr) {
        auto* canvas = new ViewCanvas(impl_->frame, v);
        child->window = canvas;
        child->frame = canvas;
        impl_->frame->GetSizer()->Add(canvas, 1, wxEXPAND);
        impl_->children[canvas] = std::move(child);
        impl_->frame->Layout();
    } else {
        // The child frame covers the client area and its picture.
        if (impl_->picture != nullptr) impl_->picture->Hide();
        auto* child_frame = new wxMDIChildFrame(impl_->mdi, wxID_ANY, FromUtf8(document->Title()));
        child->frame = child_frame;
        child->window = new ViewCanvas(child_frame, v);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(child->window, 1, wxEXPAND);
        child_frame->SetSizer(sizer);
        child_frame->Bind(wxEVT_CLOSE_WINDOW, [this, child_frame](wxCloseEvent&) { impl_->CloseChild(child_frame); });
        impl_->children[child_frame] = std::move(child);
        child_frame->Show();
        child_frame->Activate();
    }
    v->OnInitialUpdate();
    return v;
}

View* MainFrame::OpenDocumentIn(int template_id, wxWindow* parent, const RECT& rect) {
    const auto it = impl_->templates.find(template_id);
    if (it == impl_->templates.end() || impl_->mdi == nullptr || parent == nullptr) return nullptr;
    std::unique_ptr<Document> document = it->second.make_document();
    const int number = ++impl_->template_counts[template_id];
    document->SetTitle(it->second.name + std::to_string(number));
    std::unique_ptr<Impl::Child> child = impl_->MakeChild(it->second, document.get());
    impl_->documents.push_back(std::move(document));
    View* v = child->view.get();
    auto* canvas = new ViewCanvas(parent, v, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()));
    // The program's window may go before the frame: the view goes with it.
    canvas->on_destroyed = [this, canvas] { impl_->CloseChild(canvas, false); };
    child->window = canvas;
    child->frame = canvas;
    child->hosted = true;
    impl_->children[canvas] = std::move(child);
    v->OnInitialUpdate();
    return v;
}

void MainFrame::MoveViewWindow(View* view, const RECT& rect) {
    Impl::Child* child = impl_->ChildOf(view);
    if (child != nullptr && child->hosted) child->window->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

CommandTarget* MainFrame::FrameTarget(View* view) const {
    Impl::Child* child = impl_->ChildOf(view);
    return child != nullptr ? child->route.get() : nullptr;
}

View* MainFrame::ActiveView() const {
    Impl::Child* child = impl_->Active();
    return child != nullptr ? child->view.get() : nullptr;
}

Document* MainFrame::ActiveDocument() const {
    Impl::Child* child = impl_->Active();
    return child != nullptr ? child->document : nullptr;
}

int MainFrame::ChildCount() const { return impl_->FrameChildCount(); }

void MainFrame::ActivateView(View* view) {
    for (const auto& [f, c] : impl_->children) {
        if (auto* child_frame = dynamic_cast<wxMDIChildFrame*>(f); child_frame != nullptr && c->view.get() == view) {
            child_frame->Activate();
        }
    }
}

void MainFrame::CloseActiveChild() {
    if (Impl::Child* child = impl_->Active()) impl_->CloseChild(child->frame);
}

void MainFrame::PostCommand(int id) {
    std::weak_ptr<bool> alive = impl_->alive;
    PostToGuiThread([this, id, alive] {
        const auto still = alive.lock();
        if (still && *still) router_.Route(id);
    });
}

void MainFrame::UpdateCommandUI() {
    Impl& m = *impl_;
    if (m.frame == nullptr) return;
    wxMenuBar* bar = m.frame->GetMenuBar();
    for (const int id : m.command_ids) {
        const CommandState state = router_.Update(id);
        const int wx_id = m.WxId(id);
        if (bar != nullptr) {
            if (wxMenuItem* item = bar->FindItem(wx_id)) {
                if (item->IsEnabled() != state.enabled) item->Enable(state.enabled);
                if (item->IsCheckable() && item->IsChecked() != state.checked) item->Check(state.checked);
                if (state.text) {
                    const wxString label = FromUtf8(*state.text + m.accelerators[id]);
                    if (item->GetItemLabel() != label) item->SetItemLabel(label);
                }
            }
        }
        if (m.toolbar != nullptr && m.toolbar->FindById(wx_id) != nullptr &&
            m.toolbar->GetToolEnabled(wx_id) != state.enabled) {
            m.toolbar->EnableTool(wx_id, state.enabled);
        }
    }
}

void MainFrame::PopupMenu(const MenuSpec& menu, wxWindow* window, int x, int y) {
    std::unique_ptr<wxMenu> popup(impl_->MakeMenu(menu.items));
    for (wxMenuItem* item : popup->GetMenuItems()) {
        if (item->IsSeparator() || item->IsSubMenu()) continue;
        const CommandState state = router_.Update(impl_->CommandOf(item->GetId()));
        item->Enable(state.enabled);
        if (item->IsCheckable()) item->Check(state.checked);
    }
    popup->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { router_.Route(impl_->CommandOf(event.GetId())); });
    window->PopupMenu(popup.get(), x, y);
}

void MainFrame::SetStatusText(int pane, const std::string& text) {
    if (impl_->frame != nullptr) impl_->frame->SetStatusText(FromUtf8(text), pane);
}

std::string MainFrame::StatusText(int pane) const {
    if (impl_->frame == nullptr || impl_->frame->GetStatusBar() == nullptr) return {};
    return std::string(impl_->frame->GetStatusBar()->GetStatusText(pane).utf8_str());
}

wxNotebook* MainFrame::DockedBar(DockSide side, int width) {
    Impl& m = *impl_;
    if (m.dock_tabs != nullptr || m.mdi == nullptr) return m.dock_tabs;
    if (m.dock != nullptr) return nullptr;  // made for a window of the program's
    wxSashLayoutWindow* dock = m.Dock(side, width);
    m.dock_tabs = new wxNotebook(dock, wxID_ANY);
    SetDockedBarContent(m.dock_tabs);
    return m.dock_tabs;
}

wxWindow* MainFrame::DockedBarWindow(DockSide side, int width) { return impl_->Dock(side, width); }

void MainFrame::SetDockedBarContent(wxWindow* window) {
    Impl& m = *impl_;
    if (m.dock == nullptr || window == nullptr || window->GetParent() != m.dock) return;
    m.dock_content = window;
    wxSizer* sizer = m.dock->GetSizer();
    sizer->Clear(false);
    sizer->Add(window, 1, wxEXPAND);
    window->Bind(wxEVT_SIZE, [this, window](wxSizeEvent& event) {
        event.Skip();
        if (window == impl_->dock_content && on_docked_bar_size) {
            const wxSize size = window->GetClientSize();
            on_docked_bar_size(size.x, size.y);
        }
    });
    m.dock->Layout();
}

void MainFrame::ShowDockedBar(bool show) {
    Impl& m = *impl_;
    if (m.dock == nullptr || m.dock->IsShown() == show) return;
    m.dock->Show(show);
    // Shown again at the width its sash left.
    if (show) m.dock->SetDefaultSize(wxSize(m.dock_width, 1000));
    m.Layout();
}

bool MainFrame::IsDockedBarShown() const { return impl_->dock != nullptr && impl_->dock->IsShown(); }

int MainFrame::DockedBarWidth() const { return impl_->dock != nullptr ? impl_->dock_width : 0; }

void MainFrame::SetClientPicture(std::shared_ptr<const gdi::ImageSurface> picture, POINT at) {
    Impl& m = *impl_;
    if (m.mdi == nullptr) return;
    m.picture_surface = std::move(picture);
    if (m.picture_surface == nullptr) {
        if (m.picture != nullptr) m.picture->Destroy();
        m.picture = nullptr;
        m.Layout();
        return;
    }
    if (m.picture == nullptr) m.picture = new ClientPicture(m.frame);
    m.picture->SetPicture(*m.picture_surface);
    m.picture->MoveTo(wxPoint(at.x, at.y));
    m.Layout();
}

void MainFrame::MoveClientPicture(POINT at) {
    if (impl_->picture != nullptr) impl_->picture->MoveTo(wxPoint(at.x, at.y));
}

SIZE MainFrame::ClientAreaSize() const {
    if (impl_->mdi == nullptr) return SIZE{0, 0};
    const wxSize size = impl_->mdi->GetClientWindow()->GetSize();
    return SIZE{size.x, size.y};
}

wxWindow* MainFrame::ClientPictureWindow() const { return impl_->picture; }

WindowPlacement MainFrame::GetPlacement() const {
    WindowPlacement p;
    if (impl_->frame == nullptr) return p;
    const wxRect r = impl_->frame->GetRect();
    p = WindowPlacement{r.x, r.y, r.width, r.height, impl_->frame->IsMaximized(),
                        impl_->frame->IsIconized() || impl_->told_minimized};
    return p;
}

void MainFrame::SetPlacement(const WindowPlacement& placement) {
    wxFrame* frame = impl_->frame;
    if (frame == nullptr) return;
    frame->SetSize(placement.x, placement.y, placement.width, placement.height);
    if (placement.maximized) frame->Maximize();
    if (placement.minimized) {
        frame->Iconize(true);
    } else if (frame->IsIconized()) {
        frame->Iconize(false);
    }
    impl_->told_minimized = placement.minimized;
}

void MainFrame::SetTitle(const std::string& title) {
    if (impl_->frame != nullptr) impl_->frame->SetTitle(FromUtf8(title));
}

MainFrame::WaitCursor::WaitCursor() { wxBeginBusyCursor(); }
MainFrame::WaitCursor::~WaitCursor() { wxEndBusyCursor(); }

wxFrame* MainFrame::Window() const { return impl_->frame; }
wxToolBar* MainFrame::ToolBar() const { return impl_->toolbar; }

PageSetup& MainFrame::PrintSetup() { return impl_->page_setup; }
PreviewWindow* MainFrame::Preview() const { return impl_->preview.get(); }

int MainFrame::WxIdOf(int command) const {
    const auto it = impl_->wx_ids.find(command);
    return it == impl_->wx_ids.end() ? 0 : it->second;
}

wxWindow* MainFrame::ViewWindow(View* view) const {
    Impl::Child* child = impl_->ChildOf(view);
    return child != nullptr ? child->window : nullptr;
}

}  // namespace platform::ui
