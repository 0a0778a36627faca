// Fuzzes the reading of site rating files, which arrive from the ratings server: the record-file
// layer's reads at any offset and length, the rating file's header and records, and the engine's
// load of the three files and its look-ups over what it loaded.
//
// Input: a byte whose bits 0-1 pick the file the bytes become (0 and 3 VTLDBASE.RTG, 1 .RTC,
// 2 .RTU), two little-endian u16 (an offset and a length for a raw read), then the file's plain
// bytes; they are scrambled with the built-in key as a file from the server is.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ratings/site_ratings.h"
#include "fuzz/support/scratch_folder.h"
#include "include/password/builtin_values.h"
#include "include/records/encrypt_file.h"
#include "include/records/key_scrambler.h"
#include "include/records/ratings_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// A folder of this process for the files, removed when it ends.
const std::string& Folder() { return fuzz_support::ScratchFolder("vtl-fuzz-ratings."); }

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    constexpr std::uint32_t kKey = password::kDefaultRecordFileKey;
    static const char* const kExtensions[] = {".RTG", ".RTC", ".RTU", ".RTG"};
    const std::string base = Folder() + "/VTLDBASE";
    for (const char* extension : {".RTG", ".RTC", ".RTU"}) std::remove((base + extension).c_str());
    const std::string path = base + kExtensions[data[0] & 3];
    std::vector<std::uint8_t> bytes(data + 5, data + size);
    records::XorWithKey(kKey, 0, bytes);
    WriteFile(path, bytes);

    {
        // Raw reads: never past the logical size, never more than asked.
        records::EncryptFile file(256, kKey);
        Check(file.Open(path, platform::fs::Access::kRead));
        file.SetLogicalSize(bytes.size());
        const std::uint32_t offset = data[1] | data[2] << 8;
        const std::uint32_t length = data[3] | data[4] << 8;
        std::vector<std::uint8_t> buffer(length);
        const std::uint32_t got = file.Read(offset, buffer.data(), length);
        Check(got <= length);
        Check(got == 0 || offset + got <= bytes.size());
        file.Close();
    }

    {
        records::RatingsFile file(kKey);
        Check(file.Open(path, false));
        std::uint32_t count = 0;
        file.CheckHeader(&count);
        for (const records::SiteRating& site : file.ReadSites()) Check(site.site.size() <= records::kMaxSiteChars);
        file.ReadRecord(count);
        file.ReadRecord(count + 1);
        file.Close();
    }

    // The engine's load of what came, and look-ups of each site it names.
    engine::SiteRatings ratings(kKey);
    if (ratings.LoadRatingsFiles(base)) {
        records::RatingsFile file(kKey);
        if (file.Open(path, false)) {
            std::uint32_t category = 0;
            for (const records::SiteRating& site : file.ReadSites()) {
                ratings.LookupRating(site.site, &category, site.site.size());
                ratings.LookupSiteCategory(0x0100007F, &category, site.site);
                ratings.LookupNameCategory(&category, site.site);
            }
        }
    }
    ratings.Close();
    return 0;
}
