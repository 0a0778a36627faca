#include "engine/identity/preload_sites_seam.h"

#include "engine/identity/identity_tables.h"

namespace engine {

PreloadSiteCalls DefaultPreloadSiteCalls() {
    return PreloadSiteCalls{
        [] {
            const PreloadCounts counts = Identities().GetPreloadCounts();
            return PreloadSiteCounts{counts.addresses, counts.names};
        },
        [] { return Identities().GetRemoteIDCount(); },
        [](uint32_t number, PreloadSite& site) {
            RemoteRecord row;
            uint32_t category = 0;
            if (!Identities().ReadRemoteSite(number, &row, &category)) return false;
            site.id = RemoteID(number);
            // The low byte is the category number; the load counts sites by it too.
            site.category = category & 0xFF;
            site.address = RatingAddress(row.address);
            site.name = std::string(RowName(row.name));
            return true;
        },
    };
}

PreloadSiteCalls& PreloadSitesSeam() {
    static PreloadSiteCalls calls = DefaultPreloadSiteCalls();
    return calls;
}

}  // namespace engine
