#pragma once
// `CaptureRecording`: writes every block the analysis threads read into the recording file that
// the playback script's [Record] section names, each as a block item after a header with the
// subnet table (recording_format.h). With `Reset` the file starts again from a fresh header every
// `Reset` minutes, so it holds at most the last period.
//
// Each block is written when it is read, so a reader of the file sees it at once, but the file is
// synced to disk only when the engine stops and at Close: a sync for every block would hold a
// busy LAN's reader to the disk's pace. A crash of the machine may lose the last blocks of this
// diagnostic recording, never the statistics.

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "include/vtldata/vtldata.h"
#include "platform/fs/file.h"

namespace engine {

class CaptureRecording {
public:
    // Creates the file the script's [Record] `DataFile` names (replacing an old one, without
    // sharing) and writes its header. No name: no recording. A file that cannot be created or
    // whose header cannot be written is logged and reported (message 24, a warning); nothing is
    // recorded then.
    void Open(const std::string& script);

    // Appends one block as the read returned it; nothing while no file is open. A failed write is
    // logged and the recording goes on.
    void WriteBlock(std::span<const std::uint8_t> block);

    // Syncs what was written to disk (the engine's stop); a failure is logged.
    void Sync();

    bool IsOpen() const;
    // Syncs and closes the file.
    void Close();

private:
    bool WriteHeaderLocked();

    mutable std::mutex lock_;
    platform::fs::File file_;
    uint32_t reset_minutes_ = 0;
    DBTime next_restart_ = 0;  // 0: not set before the first write
    uint64_t end_ = 0;         // where the next item goes
    std::vector<uint8_t> item_;  // the item being written, kept for the next
};

// The engine's recording. It is opened once, when the first packet buffer is set up, and stays
// open until the process ends; the engine's stop syncs it.
CaptureRecording& TheCaptureRecording();
void OpenCaptureRecordingOnce();

// Closes the engine's recording and lets the next packet buffer open it again (tests).
void ForgetCaptureRecording();

}  // namespace engine
