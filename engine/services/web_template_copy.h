#pragma once
// Web pages are HTML templates of the program directory copied into page files of the engine's
// temporary directory, with texts inserted after markers. The copy reads the template in pieces
// of kTemplatePiece bytes; a full piece without a pending marker keeps back as many bytes as the
// longest pending marker has and reads them again with the next piece, so a marker split across
// two pieces is still found. In a piece holding several pending markers the first in the text is
// served first; each marker is served once.

#include <cstddef>
#include <string>
#include <vector>

#include "include/web_rpc/web_report_rpc.h"
#include "platform/fs/file.h"

namespace engine {

inline constexpr std::size_t kTemplatePiece = 259;

struct TemplateMarker {
    std::string marker;
    std::string insert;
    bool done = false;
};

// False when a read or write failed.
bool CopyTemplate(platform::fs::File& in, platform::fs::File& out,
                  std::vector<TemplateMarker>& markers);

// The template's path in the program directory.
std::string WebTemplatePath(const std::string& name);

// Copies the template `name` into a new page file ("vtl" prefix, the engine's temporary
// directory) and puts its path into `page`: 2, or 0 (no page file left behind) when the template
// cannot be opened, the page file cannot be made or written, or its path does not fit the page.
// Templates are opened for shared reading, so browsers may ask for the same page at once.
int FillWebPage(const std::string& name, std::vector<TemplateMarker>& markers,
                web_rpc::Page& page);

}  // namespace engine
