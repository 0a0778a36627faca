#pragma once
// The two conversions of the JPEG library, as plain functions inside the library (and its test
// double). Each answers true when the output file was written; on failure no output file is left.

#include <string>

namespace platform::jpeg {

// The JPEG quality the library writes at: sharp enough for a chart's lines and text.
inline constexpr int kJpegQuality = 90;

bool BmpFileToJpegFile(const std::string& bmp_file, const std::string& jpeg_file);
bool JpegFileToBmpFile(const std::string& jpeg_file, const std::string& bmp_file);

}  // namespace platform::jpeg
