#pragma once
// The JPEG library QJPG32 as its callers see it: a shared library found by name beside the
// running program, with two entry points of C linkage looked up by name. Each takes two file
// names and answers 1 when the second file was written, 0 otherwise (a file that cannot be
// read or decoded, or written); a failed conversion leaves no file behind.

namespace platform::jpeg {

// The file the library is loaded from.
inline constexpr char kLibraryFile[] = "libQJPG32.so";
inline constexpr char kBmpToJpegExport[] = "Qbmp2jpegFiles";
inline constexpr char kJpegToBmpExport[] = "Qjpeg2bmpFiles";

// Qbmp2jpegFiles (BMP file name, JPEG file name): a BMP file of 1, 4, 8 or 24 bits to a
// baseline JPEG file in colour.
using BmpToJpegFunction = int (*)(const char* bmp_file, const char* jpeg_file);
// Qjpeg2bmpFiles (JPEG file name, BMP file name): a JPEG file to a 24-bit BMP file.
using JpegToBmpFunction = int (*)(const char* jpeg_file, const char* bmp_file);

}  // namespace platform::jpeg
