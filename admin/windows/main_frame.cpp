#include "admin/windows/main_frame.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include "admin/admin_strings.h"
#include "admin/command_table.h"
#include "admin/windows/vra_document.h"

namespace admin {
namespace {

// Status panes: the message pane, then the three key indicators.
constexpr int kIndicatorWidth = 48;

platform::ui::MenuItemSpec ItemOf(const CommandEntry& entry) {
    platform::ui::MenuItemSpec item;
    item.id = entry.id;
    item.text = std::string(entry.text);
    item.help = std::string(entry.prompt.substr(0, entry.prompt.find('\n')));
    return item;
}

}  // namespace

std::vector<platform::ui::MenuSpec> CMainFrame::MenuSpecs() {
    std::vector<platform::ui::MenuSpec> menus;
    for (const CommandMenu menu : {CommandMenu::kFile, CommandMenu::kTools, CommandMenu::kHelp}) {
        platform::ui::MenuSpec spec;
        spec.title = std::string(MenuTitle(menu));
        for (const CommandEntry& entry : CommandTable()) {
            if (entry.menu != menu) continue;
            if (entry.separator_before) spec.items.push_back(platform::ui::MenuItemSpec{});
            spec.items.push_back(ItemOf(entry));
        }
        menus.push_back(std::move(spec));
    }
    return menus;
}

platform::ui::MainFrame::Options CMainFrame::FrameOptions(platform::ui::CommandTarget* application) {
    platform::ui::MainFrame::Options options;
    // The title alone: the document's name is never added to it.
    options.title = LoadAdminString(kIdsMainTitle);
    options.menus = MenuSpecs();
    options.status_panes = 4;
    options.status_widths = {-1, kIndicatorWidth, kIndicatorWidth, kIndicatorWidth};
    options.width = 640;
    options.height = 420;
    options.application = application;
    options.single_document = true;
    // Keys that no menu item carries: help, context help, and the next and previous pane.
    options.accelerators = {{"F1", ID_HELP}, {"Shift+F1", ID_CONTEXT_HELP}, {"F6", ID_NEXT_PANE},
                            {"Shift+F6", ID_PREV_PANE}};
    return options;
}

CMainFrame::CMainFrame(platform::ui::CommandTarget* application)
    : frame_(std::make_unique<platform::ui::MainFrame>(FrameOptions(application))) {
    frame_->AddTemplate({IDR_MAINFRAME, "Untitled", [] { return std::make_unique<CVraDoc>(); },
                         [] { return std::make_unique<CVraView>(); }});
    frame_->SetStatusText(0, LoadAdminString(kIdsIdleMessage));
    if (wxFrame* window = frame_->Window()) {
        window->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            UpdateIndicators();
            event.Skip();
        });
    }
    UpdateIndicators();
}

CMainFrame::~CMainFrame() = default;

wxFrame* CMainFrame::Window() const { return frame_->Window(); }

void CMainFrame::UpdateIndicators() {
    if (frame_->Window() == nullptr) return;
    const struct {
        int pane;
        wxKeyCode key;
        const char* text;
    } indicators[] = {{1, WXK_CAPITAL, "CAP"}, {2, WXK_NUMLOCK, "NUM"}, {3, WXK_SCROLL, "SCRL"}};
    for (const auto& indicator : indicators) {
        const std::string text = wxGetKeyState(indicator.key) ? indicator.text : "";
        if (frame_->StatusText(indicator.pane) != text) frame_->SetStatusText(indicator.pane, text);
    }
}

}  // namespace admin
