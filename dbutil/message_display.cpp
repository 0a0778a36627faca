#include "dbutil/message_display.h"

#include <cstdio>
#include <string>

namespace dbutil {

void StandardErrorMessages::Show(std::string_view text) {
    const std::string line = std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace dbutil
