#include "rating/tagwell/tagwell_settings.h"

#include "platform/fs/path.h"
#include "platform/profile/profile.h"

namespace rating {

TagwellSettings ReadTagwellSettings(const std::string& directory) {
    using platform::fs::JoinPath;
    TagwellSettings s;
    s.settings_file = JoinPath(directory, "Tagwell.cfg");
    const platform::profile::Profile profile(s.settings_file);
    s.input_file = profile.GetString(kTagwellSection, "Input File", JoinPath(directory, "Tagwell.in"));
    s.log_file = profile.GetString(kTagwellSection, "Log File", JoinPath(directory, "Tagwell.log"));
    s.output_file = profile.GetString(kTagwellSection, "Output File", JoinPath(directory, "Tagwell.out"));
    s.num_thread = profile.GetInt(kTagwellSection, "NumThread", 1);
    if (s.num_thread < 1) s.num_thread = 1;
    s.cache = profile.GetInt(kTagwellSection, "Cache", 0);
    s.wait_seconds = profile.GetInt(kTagwellSection, "Wait", 600);
    s.line_start = profile.GetInt(kStateSection, "Line Start", 0);
    s.line_end = profile.GetInt(kStateSection, "Line End", 0);
    s.proxy_server = profile.GetString(kTagwellSection, "Proxy Server", "");
    s.proxy_port = profile.GetInt(kTagwellSection, "Proxy Port", 80);
    s.category_file = profile.GetString(kTagwellSection, "Category File", JoinPath(directory, "vtldata.ini"));
    s.keyword_file = profile.GetString(kTagwellSection, "Keyword File", JoinPath(directory, "keywords.txt"));
    return s;
}

}  // namespace rating
