#pragma once
// Who may read what the programs create. The databases, the statistics file with the
// administrator's password digest, the group password file, the settings (which hold the
// scrambled database password) and the logs are for the account that runs the monitor alone,
// so files are made readable by their owner only and folders open to their owner only, unless a
// caller asks for more (a picture the web server's account serves, the folder of endpoints that
// other accounts reach through their own peer checks).

namespace platform::fs {

inline constexpr unsigned kOwnerOnlyFileMode = 0600;
inline constexpr unsigned kOwnerOnlyFolderMode = 0700;
// A file other accounts may read, such as a picture in a web server's document root.
inline constexpr unsigned kReadableFileMode = 0644;
// run/ under the machine root: its sockets are reached by other accounts, each socket open to
// whom its own mode and its server's peer check admit.
inline constexpr unsigned kRunFolderMode = 0755;

// The umask every program sets first thing: whatever it makes through another library (SQLite's
// journals, a file a C++ stream creates) is then closed to other accounts too.
inline constexpr unsigned kProgramUmask = 027;

// Sets the process umask to kProgramUmask.
void SetProgramUmask();

}  // namespace platform::fs
