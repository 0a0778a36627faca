#include "console/console_strings.h"

#include <mutex>

#include "platform/strings/string_table.h"

namespace console {
namespace {

// In identifier order: a new text goes where its number belongs.
constexpr platform::strings::StringEntry kStrings[] = {
    {21, "Error processing server request: %s."},
    {41, "Unable to obtain write access to server: %s"},
    {1038, "Waiting for the Vantrel Monitor service to initialize."},
    {1039, "Vantrel Monitor service initialization failed."},
    {1040, "Vantrel Monitor service started."},
    {1041, "Failed to start Vantrel Monitor service - Error code %d."},
    {1053, "Retrying..."},
    {1054, "Socket error %d."},
    {1055, "Monitor service is not ready. Check to see if the monitor service is running."},
    {1056, "Unknown machine name."},
    {10022, "No Error"},
    {10023, "Request incorrectly formatted"},
    {10024, "Server out of memory"},
    {10025, "Function not supported"},
    {10026, "Unknown error in server"},
    {10027, "Lost connection to server"},
    {10028, "Response incorrectly formatted"},
    {10029, "Out of memory"},
    {10030, "Response incorrectly formatted (contains extra data)"},
    {10031, "Response incomplete"},
    {10032, "Unable to connect to server"},
    {10033, "Password is invalid"},
    {10034, "Operation cancelled by user"},
    {10035, "Unknown error"},
    {10036, "Function not implemented"},
    {10038, "Permission to change Vantrel settings denied."},
    {10039, "Another user is modifying Vantrel settings. Please try again later."},
    {10040, "Internal Error - Client does not have write lock."},
    {10041, "Vantrel Monitor is busy. Please try again later."},
};

std::string Filled(std::string text, std::string_view mark, std::string_view with) {
    if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
    return text;
}

}  // namespace

void RegisterConsoleStrings() {
    static std::once_flag once;
    std::call_once(once, [] { platform::strings::RegisterStringTable(kConsoleStrings, kStrings); });
}

std::string ConsoleString(std::uint32_t id) {
    RegisterConsoleStrings();
    return std::string(platform::strings::LoadString(kConsoleStrings, id).value_or(""));
}

std::string ConsoleStringWith(std::uint32_t id, std::string_view text) {
    return Filled(ConsoleString(id), "%s", text);
}

std::string ConsoleStringWith(std::uint32_t id, int number) {
    return Filled(ConsoleString(id), "%d", std::to_string(number));
}

}  // namespace console
