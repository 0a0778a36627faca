// The engine library's subnet exports.

#include "engine/net/subnet_detection.h"
#include "engine/net/subnet_table.h"
#include "engine/net/subnets_setup.h"
#include "include/vtldata/vtldata.h"

VTLDATA_EXPORT int32_t QsnLookupSubnets(Subnet* out, int32_t max) {
    try {
        if (out == nullptr && max > 0) return 0;
        return engine::LookupSubnets(out, max < 0 ? 0 : max);
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnGetSubnets(Subnet* out, int32_t max) {
    try {
        if (out == nullptr) max = 0;
        return static_cast<int32_t>(
            engine::LocalSubnets().Get(out, max < 0 ? 0 : static_cast<size_t>(max)));
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnSetSubnets(const Subnet* entries, int32_t n) {
    try {
        if (n < 0 || (entries == nullptr && n > 0)) return 0;
        return engine::SetSubnets(entries, static_cast<size_t>(n)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
