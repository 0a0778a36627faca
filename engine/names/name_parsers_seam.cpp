#include "engine/names/name_parsers_seam.h"

#include "engine/names/name_parsers.h"

namespace engine {

NameParserCalls DefaultNameParserCalls() {
    return NameParserCalls{
        [](std::span<const uint8_t> m) { ParseDnsReply(m); },
        [](std::span<const uint8_t> m) { ParseDhcp(m); },
        [](uint32_t source, std::span<const uint8_t> m) { ParseNodeStatusReply(source, m); },
        [](const uint8_t* hw, std::span<const uint8_t> p) { ParseSapReply(hw, p); },
        [](std::span<const uint8_t> p, const uint8_t* hw) { ParseNbpReply(p, hw); },
    };
}

NameParserCalls& NameParsersSeam() {
    static NameParserCalls calls = DefaultNameParserCalls();
    return calls;
}

}  // namespace engine
