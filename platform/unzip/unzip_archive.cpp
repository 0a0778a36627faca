#include "platform/unzip/unzip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::unzip {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::vector<std::string> SplitName(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The Unix file type an entry carries in its external attributes, when the archive was made on
// a system that records one; 0 otherwise.
mode_t EntryFileType(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return 0;
    if (system != ZIP_OPSYS_UNIX) return 0;
    return static_cast<mode_t>((attributes >> 16) & S_IFMT);
}

// Makes each folder of `parts` (all but the last when `last_is_file`) below `directory`, never
// following a link: an existing part must be a real folder.
bool MakeFolders(const std::string& directory, const std::vector<std::string>& parts, bool last_is_file,
                 std::string* path, std::string* error) {
    *path = directory;
    const size_t folders = last_is_file ? parts.size() - 1 : parts.size();
    for (size_t i = 0; i < folders; ++i) {
        *path += "/" + parts[i];
        if (::mkdir(path->c_str(), 0700) == 0) continue;
        struct stat info {};
        if (errno != EEXIST || ::lstat(path->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return Fail(error, "cannot make the folder " + *path);
        }
    }
    if (last_is_file) *path += "/" + parts.back();
    return true;
}

bool ExtractFile(zip_t* archive, zip_uint64_t index, const std::string& path, std::string* error) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return Fail(error, std::string("cannot read the entry: ") + zip_strerror(archive));
    // A new file only: an entry never overwrites what stands there, nor writes through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(error, "cannot create " + path + ": " + std::strerror(errno));
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0) {
            ok = Fail(error, std::string("cannot read the entry: ") + zip_file_strerror(entry.get()));
            break;
        }
        if (got == 0) break;
        const char* data = buffer.data();
        size_t left = static_cast<size_t>(got);
        while (left > 0) {
            const ssize_t wrote = ::write(fd, data, left);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                ok = Fail(error, "cannot write " + path + ": " + std::strerror(errno));
                left = 0;
                break;
            }
            data += wrote;
            left -= static_cast<size_t>(wrote);
        }
        if (!ok) break;
    }
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot write " + path + ": " + std::strerror(errno));
    return ok;
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    const std::vector<std::string> parts = SplitName(name);
    if (parts.empty()) return false;
    for (const std::string& part : parts) {
        if (part == "..") return false;
    }
    return true;
}

bool UnzipArchive(std::string_view archive_path, std::string_view directory_path, std::string* error) {
    const std::string directory(directory_path);
    int open_error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(std::string(archive_path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &open_error));
    if (!archive) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, open_error);
        const std::string text = std::string("cannot open the archive: ") + zip_error_strerror(&detail);
        zip_error_fini(&detail);
        return Fail(error, text);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
            return Fail(error, "cannot read an entry's name");
        }
        const std::string_view name(stat.name);
        if (!IsSafeEntryName(name)) return Fail(error, "refused entry " + std::string(name));
        const mode_t type = EntryFileType(archive.get(), index);
        const bool folder = name.back() == '/' || name.back() == '\\';
        if (folder ? (type != 0 && type != S_IFDIR) : (type != 0 && type != S_IFREG)) {
            return Fail(error, "refused entry " + std::string(name) + ": not a plain file");
        }
        std::string path;
        if (!MakeFolders(directory, SplitName(name), !folder, &path, error)) return false;
        if (!folder && !ExtractFile(archive.get(), index, path, error)) return false;
    }
    return true;
}

}  // namespace platform::unzip
