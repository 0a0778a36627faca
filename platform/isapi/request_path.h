#pragma once
// The request target of a browser's request, as vtlweb reads it: split into path and query
// string, the path's escapes decoded, and a static file's path resolved inside the document root.
// Outside bytes: whatever a client sends must end as a file inside the root, or as a refusal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::isapi {

struct RequestTarget {
    std::string_view path;   // up to the first "?", still encoded
    std::string_view query;  // after it, as it came (the extension decodes it)
};
RequestTarget SplitRequestTarget(std::string_view target);

// The path with its "%XX" escapes (either case) decoded; none when it does not begin with "/",
// when a "%" is not followed by two hexadecimal digits, or when it would hold a NUL.
std::optional<std::string> DecodeRequestPath(std::string_view encoded_path);

// The decoded path's names: empty names and "." dropped; none when one is "..".
std::optional<std::vector<std::string>> PathComponents(std::string_view decoded_path);

// The name by which a request goes to the web extension, and what follows it ("/more" of
// "/cgi-bin/vtlhttp.dll/more") when the decoded path names it; letter case does not matter, as
// on the file system the reports' pages were written for.
inline constexpr std::string_view kExtensionScriptName = "/cgi-bin/vtlhttp.dll";
bool IsExtensionPath(std::string_view decoded_path, std::string* path_info);

// The content type by which a file of this name is served, or null when files of its kind are
// not served: htm, html, gif, jpg, png, css, js and txt, in any letter case.
const char* ContentTypeOf(std::string_view file_name);

// The name of the file a directory request serves.
inline constexpr char kDirectoryIndex[] = "index.htm";

struct StaticFile {
    enum class Result { kFound, kNotFound, kBadRequest };
    Result result = Result::kNotFound;
    std::string path;                  // kFound: the file, with no symbolic link left in it
    const char* content_type = nullptr;
};

// The file that the request path `encoded_path` names inside `root`: a directory gives its
// index.htm. kBadRequest for a path that cannot be decoded or that holds a ".." name; kNotFound
// for what is missing, is not a regular file, is of a kind not served, or lies outside the root
// once symbolic links are followed.
StaticFile ResolveStaticFile(const std::string& root, std::string_view encoded_path);

}  // namespace platform::isapi
