#pragma once
// The page files the engine writes for the browser. The path comes back over the RPC interface,
// so it is taken only when it names a file directly inside the folder where the engine hands
// pages over (tmp/web/ under the machine root): the folder's real path, a plain name in it, and
// the file opened without following a link. Anything else is neither sent nor deleted.

#include <string>

#include "platform/isapi/extension_interface.h"

namespace webext {

// Pieces in which a page file is read and written to the client.
inline constexpr std::size_t kPageFilePiece = 255;

enum class PageFileSend {
    kSent,       // opened and sent (and deleted when asked)
    kNotOpened,  // inside the directory but not to be opened: nothing sent
    kRefused,    // not a file of the page folder, or a link: nothing sent, nothing deleted
};

// Sends the file in pieces of kPageFilePiece bytes, opened for reading with no sharing, and then
// deletes it when `delete_after` is set.
PageFileSend SendPageFile(platform::isapi::EXTENSION_CONTROL_BLOCK* block, const std::string& path,
                          bool delete_after);

}  // namespace webext
