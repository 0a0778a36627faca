#include "platform/dao/variant.h"

#include <cerrno>
#include <cstdlib>

namespace platform::dao {

namespace {

bool ParseNumber(const std::string& text, std::int64_t* out) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    while (*end == ' ') ++end;
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

}  // namespace

HRESULT ConvertTo(const Variant& value, VarType type, Variant* out) {
    if (value.IsEmpty() || value.IsNull()) {
        *out = Variant::Null();
        return kOk;
    }
    std::int64_t number = 0;
    switch (value.type()) {
        case VarType::I2:
        case VarType::I4:
            number = value.AsInt();
            break;
        case VarType::Text:
            if (type == VarType::Text) {
                *out = value;
                return kOk;
            }
            if (!ParseNumber(value.AsText(), &number)) return kTypeConversion;
            break;
        default:
            return kTypeConversion;
    }
    switch (type) {
        case VarType::I2:
            *out = Variant::I2(static_cast<std::int16_t>(static_cast<std::uint16_t>(number)));
            return kOk;
        case VarType::I4:
            *out = Variant::I4(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
            return kOk;
        case VarType::Text:
            *out = Variant::Text(std::to_string(number));
            return kOk;
        default:
            return kTypeConversion;
    }
}

std::string ToDebugString(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty: return "Empty";
        case VarType::Null: return "Null";
        case VarType::I2: return "I2:" + std::to_string(v.AsInt());
        case VarType::I4: return "I4:" + std::to_string(v.AsInt());
        case VarType::Text: return "Text:\"" + v.AsText() + "\"";
        case VarType::Error: return "Error:" + std::to_string(v.AsInt());
    }
    return "?";
}

}  // namespace platform::dao
