#pragma once
// The main frames over wx: an MDI parent frame (GTK shows its children as tabs) or a
// single-document frame, with menus and accelerators from tables (also accelerators that no menu
// item carries), a tool bar from an image strip with tool tips and fly-by help in the first status
// pane, status panes, a bar docked left or right holding a tab control or a window of the
// program's, a picture in the MDI client area, window placement (maximised, minimised), and
// document templates whose documents open in child frames with their views, or with their view
// inside a window of the program's (the docked bar's panel holding the main view).
// Commands from menus, tools, accelerators, pop-up menus and PostCommand are routed along the
// active view, its document, its child frame, the main frame and the application
// (command_routing.h); update handlers grey, check and rename menu items and tools. Print, direct
// print and preview are the child frames' own commands on their views; print set-up the main
// frame's.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/image_surface.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/wx/command_routing.h"
#include "platform/ui/wx/doc_view.h"
#include "platform/ui/wx/printing.h"

class wxFrame;
class wxNotebook;
class wxToolBar;
class wxWindow;

namespace platform::ui {

class PreviewWindow;

// The printing commands every child frame carries out on its view (a view may handle them
// itself first), and the print set-up the main frame keeps for them.
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;          // the print dialog, then the job
constexpr int ID_FILE_PRINT_DIRECT = 57608;   // all pages, without the dialog
constexpr int ID_FILE_PRINT_PREVIEW = 57609;  // the preview window; its Print runs ID_FILE_PRINT

struct MenuItemSpec {
    int id = 0;             // 0: a separator
    std::string text;       // "&Print...\tCtrl+P": the accelerator after a tab
    std::string help;       // fly-by help in the first status pane
    bool checkable = false;
    std::vector<MenuItemSpec> submenu;
};

struct MenuSpec {
    std::string title;
    std::vector<MenuItemSpec> items;
};

struct ToolSpec {
    int id = 0;          // 0: a separator
    int image = 0;       // index into the strip (16 by 16 pixels each)
    std::string tip;
    std::string help;
};

struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    bool minimized = false;
};

// An accelerator that no menu item carries: the key text as menu items write it ("F1",
// "Shift+F6", "Ctrl+Alt+U"; accelerator_keys.h) and the command it sends.
struct AcceleratorSpec {
    std::string key;
    int id = 0;
};

enum class DockSide { kLeft, kRight };

class MainFrame : public CommandTarget {
public:
    struct Options {
        std::string title;
        std::vector<MenuSpec> menus;
        std::vector<ToolSpec> tools;
        const gdi::ImageSurface* tool_strip = nullptr;
        std::shared_ptr<const gdi::ImageSurface> loaded_strip;  // what LoadToolBar read for tool_strip
        int status_panes = 1;
        std::vector<int> status_widths;  // -1 stretches
        int width = 800, height = 600;
        CommandTarget* application = nullptr;
        // A single-document frame (the administration program's): one document's view fills the
        // frame; opening another document replaces it. No docked bar.
        bool single_document = false;
        // Keys routed as the menu items' are (not while their command is disabled); an entry whose
        // key text ParseAcceleratorKey refuses is left out.
        std::vector<AcceleratorSpec> accelerators;
    };
    // The tool bar of a tool bar resource: the image strip of that id among the program's
    // resources (resources.h), one 16-pixel image per button in order, and the buttons' command
    // ids (0: a separator, which takes no image). Each tool's fly-by help and tip are the string
    // of its command id in the deliverable's table, "help\ntip". False (options unchanged) when
    // the program has no strip of that id.
    static bool LoadToolBar(std::string_view program, std::string_view deliverable, unsigned resource_id,
                            const std::vector<int>& buttons, Options* options);

    explicit MainFrame(Options options);
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    void AddTemplate(DocTemplate doc_template);
    // A new document of the template in a child frame with its view; answers the view.
    View* OpenDocument(int template_id);
    // Another view of a document in a child frame of its own.
    View* OpenView(Document* document, int template_id);
    // A new document of the template with its view inside a window of the program's instead of a
    // child frame: in `parent` (the docked bar's panel, say) at `rect` of its client area. The
    // view has the child frames' print commands (FrameTarget hands them out), is never the
    // active view, and closes with the frame, or with `parent` when that goes first. MDI frames
    // only (null otherwise).
    View* OpenDocumentIn(int template_id, wxWindow* parent, const RECT& rect);
    // Moves the window of such a view within its parent.
    void MoveViewWindow(View* view, const RECT& rect);
    // What stands for a view's frame in the routing: a target that offers a command to the view,
    // then its document, then the frame's own commands (the printing ones); for the router's
    // hook, which may hand a command to a view that is not the active one. Null for another view.
    CommandTarget* FrameTarget(View* view) const;
    View* ActiveView() const;
    Document* ActiveDocument() const;
    // The child frames (views opened inside a program's window are not counted).
    int ChildCount() const;
    // Brings the child frame of a view to the front (its tab).
    void ActivateView(View* view);
    void CloseActiveChild();

    // Printing: the paper and orientation that print set-up chose, and the open preview (null
    // when none; one at a time, closed with its view).
    PageSetup& PrintSetup();
    PreviewWindow* Preview() const;

    CommandRouter& Router() { return router_; }
    // The command reaches its target from the loop, after the caller's own work.
    void PostCommand(int id);
    // Asks the update handlers and sets menu items and tools as they say.
    void UpdateCommandUI();
    void PopupMenu(const MenuSpec& menu, wxWindow* window, int x, int y);

    void SetStatusText(int pane, const std::string& text);
    std::string StatusText(int pane) const;
    // The docked bar beside the child frames: made at the first call of DockedBar or
    // DockedBarWindow `width` pixels wide on `side`, resized only by its sash, never floating;
    // none in a single-document frame. DockedBar gives it a tab control and answers that (null
    // in a single-document frame, or when the bar holds a window of the program's).
    wxNotebook* DockedBar(DockSide side, int width);
    // The bar for a window of the program's: answers the bar, the parent to make that window in
    // (a dialog table's panel, Dialog::CreateAsPage), which SetDockedBarContent then makes fill
    // the bar; on_docked_bar_size gets the size of the content whenever it changes.
    wxWindow* DockedBarWindow(DockSide side, int width);
    void SetDockedBarContent(wxWindow* window);
    std::function<void(int width, int height)> on_docked_bar_size;
    void ShowDockedBar(bool show);
    bool IsDockedBarShown() const;
    // The bar's width: as made, then as its sash last left it, also while it is hidden; 0
    // without a bar.
    int DockedBarWidth() const;

    // A picture in the MDI client area, drawn at `at` (client coordinates of the area) over its
    // background and behind the child frames (GTK's child frames fill the area, so it shows
    // while none is open); null removes it. The program places it (centred, in a corner) from
    // the area's size, and again whenever on_client_area_size reports a new one.
    void SetClientPicture(std::shared_ptr<const gdi::ImageSurface> picture, POINT at);
    void MoveClientPicture(POINT at);
    SIZE ClientAreaSize() const;
    std::function<void(int width, int height)> on_client_area_size;
    // The window that shows the picture (null without one).
    wxWindow* ClientPictureWindow() const;

    // The frame's rectangle and state. A minimised placement reads back minimised until the
    // frame is restored, also where no window manager carries the request out.
    WindowPlacement GetPlacement() const;
    void SetPlacement(const WindowPlacement& placement);
    void SetTitle(const std::string& title);
    // Wait cursor over the whole program while an object of this lives.
    struct WaitCursor {
        WaitCursor();
        ~WaitCursor();
    };

    // The frame is closing (close box, log-off, shutdown, Close): false keeps it open.
    std::function<bool()> on_close;
    void Close();

    wxFrame* Window() const;
    wxToolBar* ToolBar() const;
    // The wx id of a command's menu items and tools (wx takes no ids from 0x7FFF up, where most
    // command ids lie); 0 for a command the frame has no item of.
    int WxIdOf(int command) const;
    // The window of a view. A program that wants timers or posted messages for its view binds
    // this window into the ui core (WxHost::AdoptWindow) rather than laying a core window over
    // the view; wx windows of the program's made in it are the view's children.
    wxWindow* ViewWindow(View* view) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    CommandRouter router_;
};

}  // namespace platform::ui
