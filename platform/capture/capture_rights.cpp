#include "platform/capture/capture_rights.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::capture {

namespace {

bool Holds(const __user_cap_data_struct (&data)[2], int capability, std::uint32_t __user_cap_data_struct::*set) {
    return (data[capability / 32].*set & (1u << (capability % 32))) != 0;
}

}  // namespace

int KeepOnlyCaptureRights() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return errno;

    // The bounding set first: dropping from it needs CAP_SETPCAP, which goes below.
    if (Holds(data, CAP_SETPCAP, &__user_cap_data_struct::effective)) {
        for (int capability = 0; capability < 64; ++capability) {
            if (capability == CAP_NET_RAW) continue;
            if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 && errno == EINVAL) break;  // past the last
        }
    }
    // Kernels without ambient capabilities have none to clear.
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) return errno;

    const bool raw = Holds(data, CAP_NET_RAW, &__user_cap_data_struct::permitted);
    __user_cap_data_struct kept[2] = {};
    if (raw) {
        kept[CAP_NET_RAW / 32].permitted = 1u << (CAP_NET_RAW % 32);
        kept[CAP_NET_RAW / 32].effective = 1u << (CAP_NET_RAW % 32);
    }
    header = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capset, &header, kept) != 0) return errno;
    return 0;
}

}  // namespace platform::capture
