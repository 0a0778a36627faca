// Fuzzes the JPEG library's conversions with arbitrary bytes as a JPEG file. A file it converts
// must give a whole 24-bit BMP within the size limits, which converts back to JPEG; a file it
// refuses must leave no BMP behind.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/gdi/dib.h"
#include "platform/jpeg/jpeg_files.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string Scratch(const char* name) {
    return platform::fs::TempDirectory() + "/fuzz_jpeg_files_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = platform::fs;
    const std::string jpeg = Scratch("in.jpg");
    const std::string bmp = Scratch("out.bmp");
    const std::string again = Scratch("again.jpg");
    {
        fs::File file;
        Check(fs::Succeeded(file.Open(jpeg, fs::Access::kWrite, fs::Share::kNone, fs::Disposition::kCreateAlways)));
        std::size_t done = 0;
        Check(size == 0 || (fs::Succeeded(file.Write(data, size, &done)) && done == size));
    }
    if (platform::jpeg::JpegFileToBmpFile(jpeg, bmp)) {
        std::string bytes;
        Check(fs::Succeeded(fs::ReadWholeFile(bmp, &bytes)));
        platform::gdi::DecodedImage image;
        std::string error;
        Check(platform::gdi::DecodeBmp(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &image,
            &error));
        Check(image.width >= 1 && image.height >= 1);
        Check(platform::jpeg::BmpFileToJpegFile(bmp, again));
    } else {
        Check(!fs::FileExists(bmp));
    }
    fs::DeleteFile(jpeg);
    fs::DeleteFile(bmp);
    fs::DeleteFile(again);
    return 0;
}
