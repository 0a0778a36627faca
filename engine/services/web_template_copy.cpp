#include "engine/services/web_template_copy.h"

#include <algorithm>
#include <string_view>

#include "engine/core/engine_settings.h"
#include "engine/core/program_directory.h"
#include "engine/core/temp_directory.h"
#include "platform/fs/file_system.h"

namespace engine {
namespace {

namespace fs = platform::fs;

bool WriteText(fs::File& out, std::string_view text) {
    std::size_t done = 0;
    return text.empty() || (out.Write(text.data(), text.size(), &done) == fs::Error::kSuccess &&
                            done == text.size());
}

}  // namespace

bool CopyTemplate(fs::File& in, fs::File& out, std::vector<TemplateMarker>& markers) {
    char buffer[kTemplatePiece];
    std::uint64_t pos = 0;
    for (;;) {
        std::size_t got = 0;
        if (in.ReadAt(pos, buffer, sizeof buffer, &got) != fs::Error::kSuccess) return false;
        const std::string_view piece(buffer, got);
        TemplateMarker* first = nullptr;
        std::size_t first_at = std::string_view::npos;
        std::size_t keep = 0;
        for (TemplateMarker& m : markers) {
            if (m.done) continue;
            keep = std::max(keep, m.marker.size());
            const std::size_t at = piece.find(m.marker);
            if (at < first_at) {
                first_at = at;
                first = &m;
            }
        }
        if (first != nullptr) {
            const std::size_t end = first_at + first->marker.size();
            if (!WriteText(out, piece.substr(0, end)) || !WriteText(out, first->insert)) return false;
            first->done = true;
            pos += end;
            continue;
        }
        if (got < kTemplatePiece) return WriteText(out, piece);
        const std::size_t take = kTemplatePiece - keep;
        if (!WriteText(out, piece.substr(0, take))) return false;
        pos += take;
    }
}

std::string WebTemplatePath(const std::string& name) {
    const std::string dir =
        EngineProgramDirectory();
    return dir + "/" + name;
}

int FillWebPage(const std::string& name, std::vector<TemplateMarker>& markers,
                web_rpc::Page& page) {
    page.fill('\0');
    fs::File in;
    if (in.Open(WebTemplatePath(name), fs::Access::kRead, fs::Share::kRead,
                fs::Disposition::kOpenExisting) != fs::Error::kSuccess) {
        return web_rpc::kWebResultNone;
    }
    std::string path;
    if (fs::CreateTempFile(EngineTempDirectory(), "vtl", &path) != fs::Error::kSuccess) {
        return web_rpc::kWebResultNone;
    }
    fs::File out;
    bool ok = web_rpc::SetPage(page, path) &&
              out.Open(path, fs::Access::kWrite, fs::Share::kNone,
                       fs::Disposition::kTruncateExisting) == fs::Error::kSuccess &&
              CopyTemplate(in, out, markers);
    out.Close();
    if (!ok) {
        fs::DeleteFile(path);
        page.fill('\0');
        return web_rpc::kWebResultNone;
    }
    return web_rpc::kWebResultPage;
}

}  // namespace engine
