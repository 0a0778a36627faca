#include "engine/actions/blocking_actions_seam.h"

namespace engine {

BlockingActionCalls DefaultBlockingActionCalls() {
    return BlockingActionCalls{
        [](const capture::HardwareAddress&, std::span<const uint8_t>, std::span<const uint8_t>) {
            return false;
        },
        [](const ConnectionEntry&, bool, std::span<const uint8_t>) { return 0; },
        [](uint32_t, uint16_t, const capture::HardwareAddress&, std::span<const uint8_t>, int* action,
           bool, bool) {
            *action = 0;
            return false;
        },
        [](uint32_t, uint32_t, int, bool) {},
        [](uint32_t, uint32_t, std::optional<std::string_view>) { return 1; },
    };
}

BlockingActionCalls& BlockingActionsSeam() {
    static BlockingActionCalls calls = DefaultBlockingActionCalls();
    return calls;
}

}  // namespace engine
