#pragma once
// The LOGFONT record: a font as the system stores it, 60 bytes little-endian (five 32-bit
// integers, eight bytes, a NUL-terminated face name of 32 bytes in code page 1252). Settings
// such as [Preferences] ReportFont keep it in the profile layer's struct form; the reader and
// the writer here are the only code that lays it out.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/fs/error.h"

namespace platform::profile {
class Profile;
}

namespace platform::gdi {

constexpr std::size_t kLogFontSize = 60;
constexpr std::size_t kFaceNameSize = 32;

struct LOGFONT {
    std::int32_t lfHeight = 0;  // > 0 cell height, < 0 character height, 0 the default
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;  // tenths of a degree, counter-clockwise
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;  // 0 the default (normal), 400 normal, 700 bold
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[kFaceNameSize] = {};

    // The face name up to its NUL (at most 31 characters).
    std::string FaceName() const;
    // Sets the face name, cut to 31 characters.
    void SetFaceName(std::string_view name);

    friend bool operator==(const LOGFONT& a, const LOGFONT& b);
};

std::array<std::uint8_t, kLogFontSize> EncodeLogFont(const LOGFONT& font);
// False when `bytes` is not 60 bytes long.
bool DecodeLogFont(std::span<const std::uint8_t> bytes, LOGFONT* font);

// Reads a LOGFONT kept in the profile's struct form; false (and `font` untouched) when the key is
// missing, of another length or fails its checksum.
bool ReadLogFont(const profile::Profile& profile, std::string_view section, std::string_view key, LOGFONT* font);
fs::Error WriteLogFont(profile::Profile& profile, std::string_view section, std::string_view key, const LOGFONT& font);

}  // namespace platform::gdi
