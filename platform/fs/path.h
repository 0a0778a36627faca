#pragma once
// Path rules. The system names its files the way the other platform does: backslashes as
// separators (".\vtl.log", "..\INCLUDE\password") and names whose letter case does not matter
// (VTLDBASE.RTG and vtldbase.rtg are one file). Every layer that opens a file by such a name
// passes it through ResolvePath first.

#include <string>
#include <string_view>

namespace platform::fs {

// Backslashes become "/", so ".\vtl.log" becomes "./vtl.log" (vtl.log in the current directory).
std::string ToNativePath(std::string_view path);

// The native form of `path` with every component looked up without regard to (ASCII) case:
// a component that exists with the spelling given is taken as it is; otherwise the entry of the
// directory that differs only in case (the smallest in byte order when there are several). From
// the first component that does not exist in any case, the rest keeps the spelling given, so a
// new file takes the spelling its creator gave.
std::string ResolvePath(std::string_view path);

// Joins a directory and a name with one "/".
std::string JoinPath(std::string_view dir, std::string_view name);

// The part after the last "/" of a native path, and the part before it ("." when none).
std::string_view BaseName(std::string_view native_path);
std::string DirName(std::string_view native_path);

// ASCII case-insensitive equality, as names are compared here.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace platform::fs
