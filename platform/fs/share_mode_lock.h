#pragma once
// Share modes of opened files, kept as advisory locks so that an open the other platform would
// refuse with a sharing violation fails here too: between processes and between two opens in one
// process alike.
//
// Each open marks what it does and what it forbids with shared open-file-description locks on
// four bytes far beyond any data (read access, write access, read denied, write denied). A new
// open conflicts with an existing one when it wants an access the other denies, or denies an
// access the other has. The check and the marking run under an exclusive flock of the file, so
// two opens cannot both pass the check before either has marked.

#include "platform/fs/error.h"

namespace platform::fs {

struct ShareRequest {
    bool read = false;         // this open reads
    bool write = false;        // this open writes
    bool share_read = false;   // others may read
    bool share_write = false;  // others may write
};

// Checks `request` against the other opens of the file and marks it on `fd`, which must be open
// for reading. kSharingViolation when it conflicts; the marks go when the file is closed.
Error AcquireShareMode(int fd, const ShareRequest& request);

}  // namespace platform::fs
