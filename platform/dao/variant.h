#pragma once
// A field, parameter or argument value: the few kinds DAO's VARIANTs carry for this system.

#include <cstdint>
#include <string>

#include "platform/dao/dao_error.h"

namespace platform::dao {

// The kinds keep the VARIANT type numbers, so code and logs read as they did.
enum class VarType : std::uint16_t {
    Empty = 0,   // nothing (an unbound field)
    Null = 1,    // an empty cell
    I2 = 2,      // Integer: signed 16 bits
    I4 = 3,      // Long: signed 32 bits
    Text = 8,    // code page 1252 text
    Error = 10,  // an error code; DISP_E_PARAMNOTFOUND marks a left-out optional argument
};

class Variant {
public:
    Variant() = default;
    static Variant Null() { return Variant(VarType::Null); }
    static Variant I2(std::int16_t v) { Variant r(VarType::I2); r.int_ = v; return r; }
    static Variant I4(std::int32_t v) { Variant r(VarType::I4); r.int_ = v; return r; }
    static Variant Text(std::string v) { Variant r(VarType::Text); r.text_ = std::move(v); return r; }
    static Variant Error(HRESULT code) { Variant r(VarType::Error); r.int_ = code; return r; }

    VarType type() const { return type_; }
    bool IsEmpty() const { return type_ == VarType::Empty; }
    bool IsNull() const { return type_ == VarType::Null; }
    bool IsMissing() const { return type_ == VarType::Error && int_ == kParamNotFound; }

    // The held number (I2, I4, Error); 0 for the other kinds.
    std::int32_t AsInt() const { return int_; }
    std::int16_t AsI2() const { return static_cast<std::int16_t>(int_); }
    // The held text; empty for the other kinds.
    const std::string& AsText() const { return text_; }

    bool operator==(const Variant&) const = default;

private:
    explicit Variant(VarType t) : type_(t) {}
    VarType type_ = VarType::Empty;
    std::int32_t int_ = 0;
    std::string text_;
};

// Converts a value to a column or parameter type (I2, I4 or Text). Numbers convert between the
// widths by keeping their low bits, as a signed 16-bit column holds a machine number 65535 as
// -1; texts convert to numbers when they are decimal numbers. Null and Empty stay Null.
HRESULT ConvertTo(const Variant& value, VarType type, Variant* out);

std::string ToDebugString(const Variant& v);

}  // namespace platform::dao
