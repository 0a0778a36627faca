#pragma once
// Zip archives written for the tests with libzip: plain files, folders, links and names that an
// archive from the network might carry.

#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

namespace unzip_test {

struct ZipEntry {
    std::string name;
    std::string data;
    // The Unix file type recorded in the entry (0: none, as archives from other systems have).
    mode_t type = S_IFREG;
};

// Writes the archive; false when libzip refused it.
inline bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return false;
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        if (source == nullptr) {
            zip_discard(archive);
            return false;
        }
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (entry.type != 0) {
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(entry.type | 0644) << 16);
        } else {
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_DOS, 0);
        }
    }
    return zip_close(archive) == 0;
}

}  // namespace unzip_test
