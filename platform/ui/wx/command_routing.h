#pragma once
// Commands (menu items, tools, accelerators, posted commands) and how they find their handler:
// along the active view, its document, its frame, the main frame and the application, each
// target answering whether it handled the command. A hook may offer a command to another target
// first (a running report's view, for instance). Update handlers say whether a command is enabled
// and checked and may change its text; menus and tool bars ask them before they show.
//
// Plain C++: frames and views of the wx layer are targets, and so are tests' objects.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// What an update handler sets for one command.
struct CommandState {
    int id = 0;
    bool enabled = true;
    bool checked = false;
    std::optional<std::string> text;
    // Whether a handler was found (a command nobody handles is shown disabled).
    bool handled = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandState&)>;

    void OnCommand(int id, Handler handler) { handlers_[id] = std::move(handler); }
    void OnUpdateCommand(int id, UpdateHandler handler) { updates_[id] = std::move(handler); }

    // True when this target handled the command.
    virtual bool HandleCommand(int id);
    // True when this target has a handler (or an update handler) for the command.
    virtual bool HandleUpdate(CommandState& state);

private:
    std::map<int, Handler> handlers_;
    std::map<int, UpdateHandler> updates_;
};

// The targets, in routing order, for the current state of a program.
class CommandRouter {
public:
    // The chain: view, document, frame, main frame, application (any may be null).
    using ChainProvider = std::function<std::vector<CommandTarget*>()>;
    void SetChain(ChainProvider chain) { chain_ = std::move(chain); }

    // A hook that may name a target to be offered a command before the chain (null: none).
    using Hook = std::function<CommandTarget*(int id)>;
    void SetHook(Hook hook) { hook_ = std::move(hook); }

    // Routes a command; false when nobody handled it.
    bool Route(int id);
    // Asks the update handlers; a command without handler nor update handler is disabled.
    CommandState Update(int id);

private:
    std::vector<CommandTarget*> Targets(int id) const;
    ChainProvider chain_;
    Hook hook_;
};

}  // namespace platform::ui
