#include "platform/runtime/machine_family.h"

#include "platform/registry/registry.h"

namespace platform::runtime {

MachineFamily CurrentMachineFamily() {
    registry::Key key;
    if (registry::Key::Open(kMachineKey, &key) != fs::Error::kSuccess) return MachineFamily::kNt;
    const std::optional<uint32_t> value = key.GetDword(kWindows95FamilyValue);
    return value && *value != 0 ? MachineFamily::kWindows95 : MachineFamily::kNt;
}

bool IsWindows95Family() { return CurrentMachineFamily() == MachineFamily::kWindows95; }

bool SetMachineFamily(MachineFamily family) {
    registry::Key key;
    if (registry::Key::Create(kMachineKey, &key) != fs::Error::kSuccess) return false;
    return key.SetDword(kWindows95FamilyValue, family == MachineFamily::kWindows95 ? 1 : 0) ==
           fs::Error::kSuccess;
}

}  // namespace platform::runtime
