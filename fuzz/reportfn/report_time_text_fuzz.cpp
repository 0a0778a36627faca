// Fuzzes the time-number function on any text: it gives a time number of 1970 or later, or a
// user error, and never reads past the text's end.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "reportfn/time_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    UFParameter parameter{kUFString, 0.0, text.c_str()};
    UFParameterBlock block{&parameter, {nullptr, 0, 0.0, 0}};
    const int code = reportfn::TimeNumber(&block);
    if (code == kUFSuccess) {
        if (!(block.result.number >= 100.0)) std::abort();
    } else if (code != kUFUserError || block.result.error_index > 2) {
        std::abort();
    }
    char buffer[32];
    UFParameter number{kUFNumber, block.result.number, nullptr};
    UFParameterBlock duration{&number, {buffer, sizeof buffer, 0.0, 0}};
    if (reportfn::DurationString(&duration) != kUFSuccess || std::string(buffer).size() > 9) std::abort();
    return 0;
}
