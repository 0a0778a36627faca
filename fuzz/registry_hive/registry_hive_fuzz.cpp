// Fuzzes the registry file's reader: any text either is refused or gives a hive whose text reads
// back to the same hive, and every key and value of it can be found by its path and name.
//
// Input: the text of $VANTREL_ROOT/registry.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/hive.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Walks the keys below `path`, looking each value up by its name.
void Walk(const platform::registry::Hive& hive, std::vector<std::string>& path, int depth) {
    Check(hive.HasKey(path));
    if (const auto* values = hive.Values(path)) {
        for (const auto& named : *values) {
            const platform::registry::Value* found = hive.FindValue(path, named.name);
            Check(found != nullptr);
        }
    }
    if (depth > 64) return;
    for (const std::string& name : hive.Subkeys(path)) {
        path.push_back(name);
        Walk(hive, path, depth + 1);
        path.pop_back();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::registry::Hive hive;
    if (!hive.Parse(text)) return 0;

    const std::string written = hive.Serialize();
    platform::registry::Hive again;
    Check(again.Parse(written));
    Check(again.Serialize() == written);

    std::vector<std::string> root = {"HKLM"};
    Walk(hive, root, 0);
    return 0;
}
