#include "admin/option_settings.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "admin/admin_strings.h"
#include "dblib/host_log.h"
#include "platform/registry/registry.h"
#include "platform/ui/wx/message_box.h"

namespace admin {
namespace {

using platform::fs::Error;

constexpr char kOptionSource[] = "OptionDlg";
// The lines the log names for the five failed writes, in the order they are written.
constexpr int kIpxLine = 187;
constexpr int kAppletalkLine = 201;
constexpr int kEmailSubjectLine = 215;
constexpr int kHttpOnlyLine = 229;
constexpr int kIncludeIntranetLine = 245;
// The longest text of `IncludeIntranet` taken.
constexpr size_t kIncludeIntranetChars = 9;

int32_t OptionDword(const platform::registry::Key& key, const char* name, int32_t fallback) {
    const std::optional<uint32_t> value = key.GetDword(name);
    return value ? static_cast<int32_t>(*value) : fallback;
}

// A refusal of the whole registry rather than of one value: the key cannot be written at all.
bool RefusesEveryWrite(Error e) {
    return e == Error::kAccessDenied || e == Error::kBadDatabase || e == Error::kWriteProtect;
}

void ShowOptionsMessage(uint32_t id) {
    const platform::ui::UINT icon =
        id == kIdsOptionsStored ? platform::ui::MB_ICONINFORMATION : platform::ui::MB_ICONEXCLAMATION;
    platform::ui::MessageBox(LoadAdminString(id), LoadAdminString(kIdsProgramTitle), platform::ui::MB_OK | icon);
}

}  // namespace

OptionValues ReadOptionValues() {
    platform::registry::Key key;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &key) != Error::kSuccess) {
        return OptionValues{0, 0, 0, -1, 0};
    }
    OptionValues v;
    v.ipx = OptionDword(key, "IPX", 1);
    v.appletalk = OptionDword(key, "AT", 1);
    v.email_subject = OptionDword(key, "Email Subject", 0);
    v.web_only = OptionDword(key, "HttpOnly", 0) != 0 ? 1 : 0;
    if (std::optional<std::string> text = key.GetString("IncludeIntranet")) {
        text->resize(std::min(text->size(), kIncludeIntranetChars));
        v.include_intranet = static_cast<int32_t>(std::atoi(text->c_str()));
    } else {
        v.include_intranet = 1;
    }
    return v;
}

uint32_t StoreOptionValues(const OptionValues& v) {
    platform::registry::Key key;
    uint32_t shown = kIdsOptionsStored;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &key) != Error::kSuccess) {
        shown = kIdsCannotOpenOptions;
    } else {
        struct Write {
            Error result;
            int line;
        };
        const Write first{key.SetDword("IPX", static_cast<uint32_t>(v.ipx)), kIpxLine};
        if (RefusesEveryWrite(first.result)) {
            shown = kIdsCannotOpenOptions;
        } else {
            const Write writes[] = {
                first,
                {key.SetDword("AT", static_cast<uint32_t>(v.appletalk)), kAppletalkLine},
                {key.SetDword("Email Subject", static_cast<uint32_t>(v.email_subject)), kEmailSubjectLine},
                {key.SetDword("HttpOnly", v.web_only == 1 ? 1u : 0u), kHttpOnlyLine},
                {key.SetString("IncludeIntranet", std::to_string(v.include_intranet)), kIncludeIntranetLine},
            };
            for (const Write& w : writes) {
                if (w.result == Error::kSuccess) continue;
                dblib::LogSystemError(kOptionSource, w.line, static_cast<uint32_t>(w.result));
                shown = kIdsOptionsNotStored;
            }
        }
    }
    ShowOptionsMessage(shown);
    return shown;
}

}  // namespace admin
