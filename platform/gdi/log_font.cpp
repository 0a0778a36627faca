#include "platform/gdi/log_font.h"

#include <algorithm>
#include <cstring>

#include "platform/profile/profile.h"

namespace platform::gdi {

namespace {

void StoreLe32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::int32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

}  // namespace

std::string LOGFONT::FaceName() const {
    const std::size_t n = strnlen(lfFaceName, kFaceNameSize - 1);
    return std::string(lfFaceName, n);
}

void LOGFONT::SetFaceName(std::string_view name) {
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    std::memcpy(lfFaceName, name.data(), std::min(name.size(), kFaceNameSize - 1));
}

bool operator==(const LOGFONT& a, const LOGFONT& b) { return EncodeLogFont(a) == EncodeLogFont(b); }

std::array<std::uint8_t, kLogFontSize> EncodeLogFont(const LOGFONT& font) {
    std::array<std::uint8_t, kLogFontSize> out{};
    StoreLe32(&out[0], font.lfHeight);
    StoreLe32(&out[4], font.lfWidth);
    StoreLe32(&out[8], font.lfEscapement);
    StoreLe32(&out[12], font.lfOrientation);
    StoreLe32(&out[16], font.lfWeight);
    out[20] = font.lfItalic;
    out[21] = font.lfUnderline;
    out[22] = font.lfStrikeOut;
    out[23] = font.lfCharSet;
    out[24] = font.lfOutPrecision;
    out[25] = font.lfClipPrecision;
    out[26] = font.lfQuality;
    out[27] = font.lfPitchAndFamily;
    std::memcpy(&out[28], font.lfFaceName, kFaceNameSize);
    return out;
}

bool DecodeLogFont(std::span<const std::uint8_t> bytes, LOGFONT* font) {
    if (bytes.size() != kLogFontSize) return false;
    const std::uint8_t* p = bytes.data();
    font->lfHeight = LoadLe32(p);
    font->lfWidth = LoadLe32(p + 4);
    font->lfEscapement = LoadLe32(p + 8);
    font->lfOrientation = LoadLe32(p + 12);
    font->lfWeight = LoadLe32(p + 16);
    font->lfItalic = p[20];
    font->lfUnderline = p[21];
    font->lfStrikeOut = p[22];
    font->lfCharSet = p[23];
    font->lfOutPrecision = p[24];
    font->lfClipPrecision = p[25];
    font->lfQuality = p[26];
    font->lfPitchAndFamily = p[27];
    std::memcpy(font->lfFaceName, p + 28, kFaceNameSize);
    return true;
}

bool ReadLogFont(const profile::Profile& profile, std::string_view section, std::string_view key, LOGFONT* font) {
    std::array<std::uint8_t, kLogFontSize> bytes{};
    if (!profile.GetStruct(section, key, bytes)) return false;
    return DecodeLogFont(bytes, font);
}

fs::Error WriteLogFont(profile::Profile& profile, std::string_view section, std::string_view key, const LOGFONT& font) {
    const auto bytes = EncodeLogFont(font);
    return profile.WriteStruct(section, key, bytes);
}

}  // namespace platform::gdi
