#include "include/password/builtin_values.h"

namespace password {

BuiltinValues ReadBuiltinValues() {
    return BuiltinValues{};
}

}  // namespace password
