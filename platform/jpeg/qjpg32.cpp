// The exported entry points of libQJPG32.so. No exception leaves them.

#include "platform/jpeg/jpeg_files.h"
#include "platform/jpeg/qjpg32.h"

#define QJPG32_EXPORT extern "C" __attribute__((visibility("default")))

QJPG32_EXPORT int Qbmp2jpegFiles(const char* bmp_file, const char* jpeg_file) {
    if (bmp_file == nullptr || jpeg_file == nullptr) return 0;
    try {
        return platform::jpeg::BmpFileToJpegFile(bmp_file, jpeg_file) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

QJPG32_EXPORT int Qjpeg2bmpFiles(const char* jpeg_file, const char* bmp_file) {
    if (jpeg_file == nullptr || bmp_file == nullptr) return 0;
    try {
        return platform::jpeg::JpegFileToBmpFile(jpeg_file, bmp_file) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
