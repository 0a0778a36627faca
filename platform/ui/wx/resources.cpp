#include "platform/ui/wx/resources.h"

#include <filesystem>
#include <mutex>

#include "platform/fs/machine_root.h"
#include "platform/gdi/dib.h"

namespace platform::ui {
namespace {

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& FolderSetting() {
    static std::string folder;
    return folder;
}

}  // namespace

void SetResourceFolder(std::string folder) {
    std::lock_guard lock(FolderMutex());
    FolderSetting() = std::move(folder);
}

std::string ResourceFolder(std::string_view program) {
    {
        std::lock_guard lock(FolderMutex());
        if (!FolderSetting().empty()) return FolderSetting();
    }
    const std::string bin = fs::ExecutableDir();
    if (bin.empty()) return {};
    return bin + "/resources/" + std::string(program);
}

gdi::Bitmap LoadResourceImage(std::string_view program, unsigned id) {
    const std::string folder = ResourceFolder(program);
    if (folder.empty()) return gdi::Bitmap();
    for (const char* extension : {".png", ".bmp"}) {
        const std::string path = folder + "/" + std::to_string(id) + extension;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::string error;
        return gdi::LoadImageFile(path, &error);
    }
    return gdi::Bitmap();
}

}  // namespace platform::ui
