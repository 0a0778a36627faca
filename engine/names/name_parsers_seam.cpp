#include "engine/names/name_parsers_seam.h"

namespace engine {

NameParserCalls DefaultNameParserCalls() {
    return NameParserCalls{
        [](std::span<const uint8_t>) {},
        [](std::span<const uint8_t>) {},
        [](uint32_t, std::span<const uint8_t>) {},
        [](const uint8_t*, std::span<const uint8_t>) {},
        [](std::span<const uint8_t>, const uint8_t*) {},
    };
}

NameParserCalls& NameParsersSeam() {
    static NameParserCalls calls = DefaultNameParserCalls();
    return calls;
}

}  // namespace engine
