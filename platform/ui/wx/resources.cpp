#include "platform/ui/wx/resources.h"

#include <filesystem>
#include <mutex>

#include "platform/fs/machine_root.h"
#include "platform/gdi/device_context.h"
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

std::unique_ptr<gdi::ImageSurface> LoadResourceSurface(std::string_view program, unsigned id) {
    const gdi::Bitmap bitmap = LoadResourceImage(program, id);
    if (!bitmap) return nullptr;
    const gdi::Size size = gdi::GetBitmapSize(bitmap);
    auto surface = std::make_unique<gdi::ImageSurface>(size.cx, size.cy);
    if (!surface->IsValid()) {
        gdi::DeleteObject(bitmap);
        return nullptr;
    }
    gdi::DeviceContext& dc = surface->BeginPaint();
    {
        std::unique_ptr<gdi::DeviceContext> source = gdi::CreateCompatibleDC(&dc);
        const gdi::Bitmap old = source->Select(bitmap);
        dc.BitBlt(0, 0, size.cx, size.cy, *source, 0, 0);
        source->Select(old);
    }
    surface->EndPaint();
    gdi::DeleteObject(bitmap);
    return surface;
}

}  // namespace platform::ui
