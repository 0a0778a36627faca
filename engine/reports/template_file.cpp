#include "engine/reports/template_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"

namespace engine {
namespace {

namespace fs = platform::fs;

// Files are searched in pieces of this size.
constexpr std::size_t kPieceSize = 127;

bool OpenForReading(std::string_view name, fs::File* file) {
    return fs::Succeeded(file->Open(name, fs::Access::kRead, fs::Share::kReadWrite,
                                    fs::Disposition::kOpenExisting));
}

// Copies bytes [from, to) of `in` to `out`; false on a read or write failure.
bool CopyRange(const fs::File& in, std::uint64_t from, std::uint64_t to, fs::File* out) {
    char buffer[16384];
    while (from < to) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, to - from));
        std::size_t got = 0;
        if (!fs::Succeeded(in.ReadAt(from, buffer, want, &got)) || got == 0) return false;
        std::size_t put = 0;
        if (!fs::Succeeded(out->Write(buffer, got, &put)) || put != got) return false;
        from += got;
    }
    return true;
}

}  // namespace

long FindTextInFile(std::string_view file_name, long start, std::string_view pattern, int n) {
    if (file_name.empty() || pattern.empty() || n < 1 || start < 0) return -1;
    fs::File file;
    if (!OpenForReading(file_name, &file)) return -1;
    // `window` holds the bytes from file offset `window_start` that a match may still begin in:
    // the tail of earlier pieces, so a pattern that spans two pieces is found.
    std::string window;
    std::uint64_t window_start = static_cast<std::uint64_t>(start);
    std::uint64_t offset = window_start;
    int found = 0;
    char piece[kPieceSize];
    for (;;) {
        std::size_t got = 0;
        if (!fs::Succeeded(file.ReadAt(offset, piece, sizeof piece, &got)) || got == 0) return -1;
        offset += got;
        window.append(piece, got);
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = window.find(pattern, from);
            if (at == std::string::npos) break;
            if (++found == n) return static_cast<long>(window_start + at);
            from = at + pattern.size();
        }
        // Keep what a later match may start in: after the last match, and no more than the
        // pattern's length less one.
        std::size_t keep_from = window.size() >= pattern.size() ? window.size() - pattern.size() + 1 : 0;
        keep_from = std::max(keep_from, std::min(from, window.size()));
        window.erase(0, keep_from);
        window_start += keep_from;
    }
}

std::string SiblingCopyName(std::string_view file_name) {
    const std::string native = fs::ToNativePath(file_name);
    const std::size_t slash = native.rfind('/');
    const std::size_t dot = native.rfind('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = has_extension ? native.substr(0, dot) : native;
    const bool is_tmp = has_extension && fs::EqualsIgnoreCase(std::string_view(native).substr(dot), ".tmp");
    return stem + (is_tmp ? ".~mp" : ".tmp");
}

int ReplaceTextInFile(std::string_view file_name, std::string_view pattern, std::string_view text) {
    const long at = FindTextInFile(file_name, 0, pattern, 1);
    if (at < 0) return 0;
    fs::File in;
    if (!OpenForReading(file_name, &in)) return 0;
    std::uint64_t size = 0;
    if (!fs::Succeeded(in.Size(&size))) return 0;
    const std::string copy_name = SiblingCopyName(file_name);
    fs::File out;
    if (!fs::Succeeded(out.Open(copy_name, fs::Access::kWrite, fs::Share::kNone,
                                fs::Disposition::kCreateAlways))) {
        return 0;
    }
    const std::uint64_t match = static_cast<std::uint64_t>(at);
    std::size_t put = 0;
    bool ok = CopyRange(in, 0, match, &out) &&
              fs::Succeeded(out.Write(text.data(), text.size(), &put)) && put == text.size() &&
              CopyRange(in, match + pattern.size(), size, &out) && fs::Succeeded(out.Flush());
    const std::string copy_path = out.Path();
    out.Close();
    in.Close();
    // A rename over the original: a reader sees the old file or the new one, never half of one.
    if (ok) ok = fs::Succeeded(fs::MoveFile(copy_path, file_name, true));
    if (!ok) {
        fs::DeleteFile(copy_path);
        return 0;
    }
    return 1;
}

}  // namespace engine
