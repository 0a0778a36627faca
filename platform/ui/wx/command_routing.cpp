#include "platform/ui/wx/command_routing.h"

namespace platform::ui {

bool CommandTarget::HandleCommand(int id) {
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return false;
    // Copied: a handler may replace its own entry.
    const Handler handler = it->second;
    handler();
    return true;
}

bool CommandTarget::HandleUpdate(CommandState& state) {
    const auto update = updates_.find(state.id);
    if (update != updates_.end()) {
        update->second(state);
        return true;
    }
    return handlers_.count(state.id) != 0;
}

std::vector<CommandTarget*> CommandRouter::Targets(int id) const {
    std::vector<CommandTarget*> targets;
    if (hook_) {
        if (CommandTarget* first = hook_(id)) targets.push_back(first);
    }
    if (chain_) {
        for (CommandTarget* target : chain_()) {
            if (target == nullptr) continue;
            bool seen = false;
            for (CommandTarget* t : targets) seen = seen || t == target;
            if (!seen) targets.push_back(target);
        }
    }
    return targets;
}

bool CommandRouter::Route(int id) {
    for (CommandTarget* target : Targets(id)) {
        if (target->HandleCommand(id)) return true;
    }
    return false;
}

CommandState CommandRouter::Update(int id) {
    CommandState state;
    state.id = id;
    for (CommandTarget* target : Targets(id)) {
        if (target->HandleUpdate(state)) {
            state.handled = true;
            return state;
        }
    }
    state.enabled = false;
    return state;
}

}  // namespace platform::ui
