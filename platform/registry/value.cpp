#include "platform/registry/value.h"

#include <utility>

namespace platform::registry {

Value Value::String(std::string_view text) {
    Value v;
    v.type = ValueType::kString;
    v.text = std::string(text);
    return v;
}

Value Value::Dword(std::uint32_t number) {
    Value v;
    v.type = ValueType::kDword;
    v.number = number;
    return v;
}

Value Value::MultiString(std::vector<std::string> texts) {
    Value v;
    v.type = ValueType::kMultiString;
    v.texts = std::move(texts);
    return v;
}

Value Value::Binary(std::vector<std::uint8_t> bytes) {
    Value v;
    v.type = ValueType::kBinary;
    v.bytes = std::move(bytes);
    return v;
}

std::vector<std::uint8_t> Value::RawData() const {
    std::vector<std::uint8_t> out;
    switch (type) {
        case ValueType::kString:
            out.assign(text.begin(), text.end());
            out.push_back(0);
            break;
        case ValueType::kDword:
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
            break;
        case ValueType::kMultiString:
            for (const std::string& t : texts) {
                out.insert(out.end(), t.begin(), t.end());
                out.push_back(0);
            }
            out.push_back(0);
            break;
        case ValueType::kBinary:
            out = bytes;
            break;
    }
    return out;
}

}  // namespace platform::registry
