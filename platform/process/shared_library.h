#pragma once
// A shared library loaded by name at run time, with its exports found by name.

#include <string>

namespace platform::process {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library. A name without a slash is looked for beside the running program, then
    // by the system's search. false with error() set when it cannot be loaded.
    bool Open(const std::string& name);

    // The export of that name, or null with error() set.
    void* Find(const std::string& symbol);

    template <typename Function>
    Function FindFunction(const std::string& symbol) {
        return reinterpret_cast<Function>(Find(symbol));
    }

    // Unloads the library (a library that pinned itself stays in memory).
    void Close();
    // Gives up the handle without unloading: the library stays loaded for the rest of the process.
    void KeepLoaded();

    bool is_open() const { return handle_ != nullptr; }
    const std::string& path() const { return path_; }
    // What went wrong in the last failed Open or Find.
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace platform::process
