#pragma once
// The settings-file helpers the engine's services share: numbers written and read the way the
// services store them in vtldata.ini (or in another file when one is given), and the token
// skipper. Floating numbers are written and read with the C locale's decimal point whatever
// locale the host process runs in. Lines of the services' logs go through WriteLog
// (engine/core/engine_log.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// vtldata.ini in the program directory.
std::string EngineSettingsPath();

// As atol reads a text: blanks, a sign, decimal digits; digits beyond 32 bits wrap. 0 when no
// number stands there.
std::int32_t TextToLong(std::string_view text);

// As atof reads a text, with the C locale's decimal point; 0 when no number stands there.
double TextToDouble(std::string_view text);

// The writes give whether the file took the value.
bool WriteProfileUInt(std::string_view section, std::string_view key, std::uint32_t value,
                      const std::string& file = {});
bool WriteProfileLong(std::string_view section, std::string_view key, std::int32_t value,
                      const std::string& file = {});
// "%lf": six decimals.
bool WriteProfileDouble(std::string_view section, std::string_view key, double value,
                        const std::string& file = {});

// The key's text (the default written "%ld" when it is missing) converted by TextToLong; an
// empty value reads 0.
std::int32_t ReadProfileLong(std::string_view section, std::string_view key,
                             std::int32_t default_value, const std::string& file = {});
// The key's text (the default written "%lf" when it is missing), at most 19 characters of it,
// converted by TextToDouble.
double ReadProfileDouble(std::string_view section, std::string_view key, double default_value,
                         const std::string& file = {});

// "%u", "%ld" and "%lf" as the services write them.
std::string UIntText(std::uint32_t value);
std::string LongText(std::int32_t value);
std::string DoubleText(double value);

// The position after the next word of the text: blanks from pos skipped, then everything up to
// the next blank or the end.
std::size_t SkipToken(std::string_view text, std::size_t pos = 0);

}  // namespace engine
