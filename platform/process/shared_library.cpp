#include "platform/process/shared_library.h"

#include <dlfcn.h>

#include <utility>

#include "platform/process/program_lookup.h"

namespace platform::process {

SharedLibrary::~SharedLibrary() { Close(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::Open(const std::string& name) {
    Close();
    error_.clear();
    std::string path = FindBesideRunningProgram(name);
    if (path.empty()) path = name;
    dlerror();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = "cannot load " + name + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    path_ = path;
    return true;
}

void* SharedLibrary::Find(const std::string& symbol) {
    if (handle_ == nullptr) {
        error_ = "no library loaded to find " + symbol + " in";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, symbol.c_str());
    if (address == nullptr) {
        const char* why = dlerror();
        error_ = "export " + symbol + " not found in " + path_ + (why != nullptr ? ": " : "") +
                 (why != nullptr ? why : "");
        return nullptr;
    }
    return address;
}

void SharedLibrary::KeepLoaded() {
    handle_ = nullptr;
    path_.clear();
}

void SharedLibrary::Close() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

}  // namespace platform::process
