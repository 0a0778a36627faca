#include "console/server_errors.h"

#include "console/console_strings.h"
#include "platform/net/winsock_errors.h"

namespace console {
namespace {

struct ResultText {
    int code;
    std::uint32_t string_id;
};

constexpr ResultText kResultTexts[] = {
    {kResultSuccess, 10022},           {kResultRequestMalformed, 10023},
    {kResultServerOutOfMemory, 10024}, {kResultNotSupported, 10025},
    {kResultServerFailure, 10026},     {kResultNotImplemented, 10036},
    {kResultServerBusy, 10041},        {kResultConnectionLost, 10027},
    {kResultBadFormat, 10028},         {kResultOutOfMemory, 10029},
    {kResultExtraData, 10030},         {kResultIncomplete, 10031},
    {kResultCannotConnect, 10032},     {kResultPasswordInvalid, 10033},
    {kResultCancelled, 10034},         {kResultPermissionDenied, 10038},
    {kResultSettingsInUse, 10039},     {kResultNoWriteLock, 10040},
};
constexpr std::uint32_t kUnknownErrorText = 10035;
constexpr std::uint32_t kSocketErrorText = 1054;
constexpr std::uint32_t kRefusedText = 1055;
constexpr std::uint32_t kUnknownMachineText = 1056;

}  // namespace

std::string GetServerErrorText(int code) {
    if (code >= kFirstSocketError) {
        if (code == platform::net::kWsaEconnrefused) return ConsoleString(kRefusedText);
        if (code == platform::net::kWsaHostNotFound) return ConsoleString(kUnknownMachineText);
        const std::string text = ConsoleStringWith(kSocketErrorText, code);
        return text.empty() ? ConsoleString(kUnknownErrorText) : text;
    }
    for (const ResultText& r : kResultTexts) {
        if (r.code == code) return ConsoleString(r.string_id);
    }
    return ConsoleString(kUnknownErrorText);
}

}  // namespace console
