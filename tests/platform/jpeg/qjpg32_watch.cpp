// libQJPG32Watch.so: the JPEG library's conversions, watched. It counts the conversions running
// inside it; when the process unloads it while one runs, it says so and aborts, so a test that
// converts on many threads at once fails loudly instead of by chance.

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/jpeg/jpeg_files.h"

namespace {

std::atomic<int> running{0};

__attribute__((destructor)) void CheckNothingRuns() {
    if (running.load() != 0) {
        std::fprintf(stderr, "libQJPG32Watch.so unloaded while %d conversion(s) ran\n", running.load());
        std::abort();
    }
}

struct Running {
    Running() { running.fetch_add(1); }
    ~Running() { running.fetch_sub(1); }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int Qbmp2jpegFiles(const char* bmp_file, const char* jpeg_file) {
    if (bmp_file == nullptr || jpeg_file == nullptr) return 0;
    const Running watch;
    try {
        return platform::jpeg::BmpFileToJpegFile(bmp_file, jpeg_file) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) int Qjpeg2bmpFiles(const char* jpeg_file, const char* bmp_file) {
    if (jpeg_file == nullptr || bmp_file == nullptr) return 0;
    const Running watch;
    try {
        return platform::jpeg::JpegFileToBmpFile(jpeg_file, bmp_file) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
