#pragma once
// What the transport library and the capture VxD `vtlsrv` say to each other: the device name, the
// control codes, the `AdapterRecord` and the `SendRing`. Both sides read and write these bytes
// through the constants here, so the layouts exist once.
//
// The records stay the 32-bit layouts the library and the VxD share. Where a field held an
// address (the record's links and its own address, the ring and area given with codes 1 and 2, the
// event given with code 9), it holds a handle of the VxD's handle table (vxd_handles.h) instead.
//
//   AdapterRecord (110 bytes, zeroed by the library)
//   +0   u32 next, u32 previous record of the session's list (handles, 0 = none)
//   +8   u32 adapter context     (the VxD fills it; given back in every read and send)
//   +12  u32 adapter handle      (the VxD fills it; non-zero: the open was answered)
//   +16  u32 the record's own handle
//   +20  u32 status              (the VxD fills it: a TransportStatus, 0 on success)
//   +28  u32 0
//   +36  u32 mode                (2: the diagnostics program, whole frames)
//   +46  64 bytes adapter name   (the 4-digit instance, NUL-terminated)
//
//   SendRing (4096 bytes)
//   +0   u32 capacity (4080)  +4 u32 head (the library's)  +8 u32 tail (the VxD's)
//   +12  u32 reclaim offset (the library's)
//   +16  entries; offsets count from here. An entry is a u32 word and its data rounded up to 4
//        bytes: bits 0-28 the rounded length, bit 31 ready (the library), bit 30 done (the VxD);
//        a word of bit 29 alone sends the reader back to offset 0. A send entry's data is a u32
//        frame length, the u32 adapter context and the frame.

#include <cstddef>
#include <cstdint>

namespace platform::vxd {

inline constexpr const char* kVxdDeviceName = "\\\\.\\vtlsrv";

enum ControlCode : std::uint32_t {
    VXD_SET_SEND_RING = 1,     // in: u32 1 register / 0 release, u32 ring handle, u32 4096; out: u32 accepted
    VXD_SET_RECEIVE_AREA = 2,  // in: u32 1 / 0, u32 area handle, u32 131072; out: u32 accepted
    VXD_OPEN_ADAPTER = 3,      // in: u32 handle of an AdapterRecord; the VxD fills the record
    VXD_CLOSE_ADAPTER = 4,     // in: u32 adapter handle
    VXD_SEND = 5,              // sends the ready ring entries
    VXD_READ = 6,              // in and out: the caller's buffer (u32 context, u32 size in; a block out)
    VXD_STOP = 7,
    VXD_DEBUG = 8,             // in: two u32
    VXD_SET_EVENT = 9,         // in: u32 event handle, signalled when frames arrive
    VXD_RELEASE_EVENT = 10,
};

inline constexpr std::uint32_t kSendRingSize = 4096;
inline constexpr std::uint32_t kReceiveAreaSize = 131072;

// AdapterRecord
inline constexpr std::size_t kAdapterRecordSize = 110;
inline constexpr std::size_t kRecordNextOffset = 0;
inline constexpr std::size_t kRecordPreviousOffset = 4;
inline constexpr std::size_t kRecordContextOffset = 8;
inline constexpr std::size_t kRecordHandleOffset = 12;
inline constexpr std::size_t kRecordSelfOffset = 16;
inline constexpr std::size_t kRecordStatusOffset = 20;
inline constexpr std::size_t kRecordZeroOffset = 28;
inline constexpr std::size_t kRecordModeOffset = 36;
inline constexpr std::size_t kRecordNameOffset = 46;
inline constexpr std::size_t kRecordNameSize = 64;
inline constexpr std::size_t kMaxAdapterNameLength = kRecordNameSize - 1;
static_assert(kRecordNameOffset + kRecordNameSize == kAdapterRecordSize);

// The diagnostics program's mode: whole frames instead of the capture filter's choice.
inline constexpr std::uint32_t kModeWholeFrames = 2;

// SendRing
inline constexpr std::size_t kRingCapacityOffset = 0;
inline constexpr std::size_t kRingHeadOffset = 4;
inline constexpr std::size_t kRingTailOffset = 8;
inline constexpr std::size_t kRingReclaimOffset = 12;
inline constexpr std::size_t kRingHeaderSize = 16;
inline constexpr std::uint32_t kRingCapacity = kSendRingSize - kRingHeaderSize;
static_assert(kRingCapacity == 4080);

inline constexpr std::uint32_t kEntryLengthMask = 0x1FFFFFFF;
inline constexpr std::uint32_t kEntryReady = 0x80000000;
inline constexpr std::uint32_t kEntryDone = 0x40000000;
inline constexpr std::uint32_t kEntryWrap = 0x20000000;
inline constexpr std::size_t kEntryWordSize = 4;
// A send entry's data before the frame: its length and the adapter context.
inline constexpr std::size_t kSendEntryHeadSize = 8;

constexpr std::uint32_t RoundUp4(std::uint32_t n) { return (n + 3u) & ~3u; }

// VXD_READ's buffer: the input words, which the block then overwrites.
inline constexpr std::size_t kReadContextOffset = 0;
inline constexpr std::size_t kReadSizeOffset = 4;
inline constexpr std::size_t kReadInputSize = 8;

}  // namespace platform::vxd
