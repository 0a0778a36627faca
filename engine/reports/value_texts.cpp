#include "engine/reports/value_texts.h"

#include <monetary.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr size_t kCurrencySize = 32;
constexpr size_t kPortNameSize = 127;

constexpr uint32_t kIpType = 6;
constexpr uint32_t kIpxType = 7;

std::string Printed(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string PlainAmount(double amount) { return Printed("%.2f", amount); }

bool IsCLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

std::string FormatKB(uint64_t bytes) {
    const unsigned long long kilobytes = (bytes + 512) / 1024;
    return Printed("%llu KB", kilobytes);
}

std::string FormatDuration(uint64_t seconds) {
    const unsigned long long rounded = seconds + 30;
    return Printed("%llu:%02u", rounded / 3600, static_cast<unsigned>(rounded % 3600 / 60));
}

std::string FormatCurrency(double amount) {
    // The C locale names no currency: the plain amount is what it would give.
    if (IsCLocale(std::setlocale(LC_MONETARY, nullptr))) return PlainAmount(amount);
    char text[kCurrencySize + 1];
    const ssize_t length = strfmon(text, sizeof text, "%n", amount);
    if (length < 0) return PlainAmount(amount);
    return std::string(text, static_cast<size_t>(length));
}

std::string PortName(uint32_t type, uint32_t number) {
    std::string name;
    if (type == kIpType) {
        const std::string key = Printed("%ld", static_cast<long>(number));
        name = platform::profile::Profile(".\\ipport.ini")
                   .GetString("Port", key, Printed("#%ld", static_cast<long>(number)));
    } else if (type == kIpxType) {
        const std::string key = Printed("%x", number);
        name = platform::profile::Profile(".\\ipxport.ini").GetString("Port", key, "#" + key);
    } else {
        name = Printed("#%.4XH", number);
    }
    if (name.size() > kPortNameSize) name.resize(kPortNameSize);
    return name;
}

}  // namespace engine
