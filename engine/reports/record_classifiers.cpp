#include "engine/reports/record_classifiers.h"

#include "engine/categories/category_table.h"
#include "engine/identity/identity_tables.h"
#include "engine/netmap/traffic_types.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"

namespace engine {

uint32_t DirectionOf(const records::StatsRecord& record) {
    const bool first_remote = IsRemoteID(record.id1);
    const bool second_remote = IsRemoteID(record.id2);
    if (first_remote == second_remote) {
        return first_remote ? direction::kRemoteToRemote : direction::kLocalToLocal;
    }
    return first_remote ? direction::kRemoteToLocal : direction::kLocalToRemote;
}

uint32_t TrafficTypeOf(uint32_t type, uint32_t subtype) {
    return static_cast<uint32_t>(TheTrafficTypes().Classify(type, subtype));
}

uint32_t TrafficTypeOf(const records::StatsRecord& record) {
    return TrafficTypeOf(record.type, record.subtype);
}

uint32_t CategoryOf(const records::StatsRecord& record) {
    const auto& types = TheTrafficTypes().types();
    const uint32_t type = TrafficTypeOf(record);
    if (type < types.size() && types[type].number != 0) {
        return static_cast<uint32_t>(types[type].number);
    }
    const EndpointID site =
        DirectionOf(record) == direction::kRemoteToLocal ? record.id1 : record.id2;
    return Identities().GetIDCategory(site);
}

uint32_t RatingOf(const records::StatsRecord& record) {
    return EngineCategoryTable().GetRating(CategoryOf(record));
}

uint32_t SeriesKeyOf(const ReportQueryContext& context, const records::StatsRecord& record) {
    switch (context.params.ColorBy) {
        case color_by::kTrafficType:
            return TrafficTypeOf(record);
        case color_by::kCategory:
            return CategoryOf(record);
        case color_by::kRating:
            return RatingOf(record);
        case color_by::kPort:
        case color_by::kSocket:
            return record.subtype;
        default:
            return 0;
    }
}

uint64_t RecordVolume(const ReportQueryContext& context, const records::StatsRecord& record) {
    const uint64_t first = records::DecodeStatsVolume(record.volume1);
    const uint64_t second = records::DecodeStatsVolume(record.volume2);
    if (context.params.TrafficKind == traffic_kind::kDirection) {
        return context.params.TrafficValue == 1 ? first : second;
    }
    return first + second;
}

uint32_t SeriesCountOf(uint32_t color) {
    switch (color) {
        case color_by::kOne:
            return 1;
        case color_by::kDirection:
            return 2;
        case color_by::kTrafficType:
            return static_cast<uint32_t>(TheTrafficTypes().types().size());
        case color_by::kRating:
            return 4;
        case color_by::kTrafficKind:
            return 3;
        default:
            return 0;
    }
}

}  // namespace engine
