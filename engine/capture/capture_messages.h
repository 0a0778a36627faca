#pragma once
// The messages the capture source reports to the host (texts in engine_strings.cpp).

namespace engine {

enum CaptureMessage : unsigned {
    kMsgFailedToLoadDriver = 6,
    kMsgTransportLibraryMissing = 20,
    kMsgPacketDumpFileError = 24,
    kMsgBadPacketFileFormat = 25,
    kMsgPacketFileReadError = 26,
    kMsgTransportUnknownError = 30,
    kMsgTransportStatusError = 31,
};

// The source unit the capture source names in its system-error lines.
inline constexpr char kCaptureUnit[] = "capture";

}  // namespace engine
