// Fuzzes Tagwell.cfg as the rating engine reads it and writes into it while it runs: the settings
// read from any text, then the line being rated and the page texts of hosts written to it as the
// run writes them (a host's name and text come from the network).
//
// Input: a u16 (little-endian) n, the file's first n bytes, then writes: an op byte and its
// operands (a text is a length byte and that many bytes):
//   op even: [State] "Line Current" = u32 (little-endian)
//   op odd:  [Cache] host = text   (host, then text)
// The settings always name at least one worker, and nothing written changes them: a write that
// the file cannot hold as given is refused.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/profile/profile.h"
#include "rating/tagwell/tagwell_settings.h"
#include "rating/tagwell/text_helpers.h"

namespace {

using fuzz_support::Check;
using fuzz_support::Reader;

bool Same(const rating::TagwellSettings& a, const rating::TagwellSettings& b) {
    return a.settings_file == b.settings_file && a.input_file == b.input_file &&
           a.output_file == b.output_file && a.log_file == b.log_file &&
           a.category_file == b.category_file && a.keyword_file == b.keyword_file &&
           a.num_thread == b.num_thread && a.cache == b.cache && a.wait_seconds == b.wait_seconds &&
           a.proxy_server == b.proxy_server && a.proxy_port == b.proxy_port &&
           a.line_start == b.line_start && a.line_end == b.line_end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string& directory = fuzz_support::ScratchFolder("vtl-fuzz-tagwell.");
    Reader in{data + 2, data + size};
    const std::size_t n = std::min<std::size_t>(data[0] | data[1] << 8, static_cast<std::size_t>(in.end - in.at));
    {
        std::ofstream out(directory + "/Tagwell.cfg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(in.at), static_cast<std::streamsize>(n));
    }
    in.at += n;

    const rating::TagwellSettings settings = rating::ReadTagwellSettings(directory);
    Check(settings.num_thread >= 1);
    Check(settings.settings_file == directory + "/Tagwell.cfg");
    for (int steps = 0; steps < 16 && in.Has(1); ++steps) {
        if ((in.U8() & 1) == 0) {
            const std::uint32_t line = in.U32();
            Check(rating::WriteIntSetting(rating::kStateSection, "Line Current", line, settings.settings_file) == 1);
            Check(platform::profile::Profile(settings.settings_file).GetString(rating::kStateSection, "Line Current") ==
                  std::to_string(line));
        } else {
            const std::string host = in.Text();
            const std::string text = in.Text();
            platform::profile::Profile(settings.settings_file).WriteString(rating::kCacheSection, host, text);
        }
        Check(Same(rating::ReadTagwellSettings(directory), settings));
    }
    return 0;
}
