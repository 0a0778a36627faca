#include "engine/actions/block_log.h"

#include <string>

#include "engine/actions/block_action_calls.h"
#include "engine/core/engine_log.h"

namespace engine {
namespace {

constexpr const char* kActionNames[] = {"None", "ICMP", "TCP", "HTTP"};

std::string NameOf(std::uint32_t id) {
    const auto names = BlockActionSeam().GetIDNames(id);
    return names ? names->machine : std::string();
}

}  // namespace

void LogBlock(std::uint32_t from, std::uint32_t to, int action, bool success) {
    const char* action_name = action >= 0 && action < 4 ? kActionNames[action] : kActionNames[0];
    WriteLog("Block: from [" + NameOf(from) + "] to [" + NameOf(to) + "] by " + action_name + ". " +
             (success ? "OK" : "Fail") + ".");
}

}  // namespace engine
