#pragma once
// What the database tests share: a temporary folder, the tables of a small fixture, and other
// processes (the sqlite3 tool, the helper programs built beside the tests).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace dao_test {

// A fresh folder, removed with its content when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Makes a new database with the table People (ID Long with the unique index "ID", Name Text 40,
// Age Integer) and the query "PeopleByAge" (PARAMETERS Low Short, High Long).
std::shared_ptr<platform::dao::Database> MakePeopleDatabase(
    platform::dao::Engine& engine, const std::string& file);

// Adds one row to People through a table recordset.
void AddPerson(platform::dao::Recordset& rs, int id, const std::string& name, int age);

// A program started with its arguments (never through a shell), its output read from a pipe.
struct Child {
    pid_t pid = -1;
    int out_fd = -1;
};
Child Spawn(const std::vector<std::string>& argv);
// One line of the child's output (without the line feed); empty at its end.
std::string ReadLine(Child& child);
// Waits for the child; its exit code, or 128 + signal.
int Wait(Child& child);
// Runs a program to its end: its exit code and its whole output.
int Run(const std::vector<std::string>& argv, std::string* output);

// The lines the database layer logs while the object lives (it points the module log at itself).
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::vector<std::string> Lines() const;
    // The lines that hold `part`.
    std::vector<std::string> Find(const std::string& part) const;
};

// A full disk for this process: no file may grow past `bytes` while the object lives (writes
// beyond fail with EFBIG instead of raising SIGXFSZ). Lift() ends it early.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    void Lift();

private:
    bool active_ = false;
    std::uint64_t old_soft_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// The size of a file (0 when there is none).
std::uint64_t FileSize(const std::string& path);

// The sqlite3 command-line tool, or empty when it is not installed.
std::string Sqlite3Tool();
// A program built beside the test program.
std::string BesideTest(const std::string& name);

}  // namespace dao_test
