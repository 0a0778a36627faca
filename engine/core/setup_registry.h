#pragma once
// The values of the Setup key HKLM "SOFTWARE\Orbisal\Vantrel\Setup" the engine reads.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

inline constexpr char kSetupKey[] = "SOFTWARE\\Orbisal\\Vantrel\\Setup";

class SetupRegistry {
public:
    // Opens the Setup key for reading; false (with the system error in error()) when it is missing.
    bool Open();
    int error() const { return error_; }

    std::optional<std::string> String(const char* name, size_t max_chars) const;
    std::optional<uint32_t> Number(const char* name) const;

private:
    bool open_ = false;
    int error_ = 0;
};

}  // namespace engine
