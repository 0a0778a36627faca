#pragma once
// A read-only listing: a window with a file's or a text's lines in a monospace font, where the
// programs showed a log or a report file in a text editor.

#include <string>

class wxFrame;

namespace platform::ui {

wxFrame* ShowListing(const std::string& title, const std::string& text);
// The file's contents (nullptr when it cannot be read).
wxFrame* ShowListingOfFile(const std::string& path);

}  // namespace platform::ui
