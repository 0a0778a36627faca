#include "engine/rules/rule_masks_seam.h"

namespace engine {

RuleMasksCalls DefaultRuleMasksCalls() {
    return RuleMasksCalls{[] {}};
}

RuleMasksCalls& RuleMasksSeam() {
    static RuleMasksCalls calls = DefaultRuleMasksCalls();
    return calls;
}

}  // namespace engine
