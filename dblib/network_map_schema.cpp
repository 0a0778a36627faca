#include "dblib/network_map_schema.h"

#include "platform/dao/dao_types.h"

namespace dblib {

namespace {

using platform::dao::kDbInteger;
using platform::dao::kDbLong;

constexpr NetworkMapColumn kColumns[] = {
    {"Timestamp", kDbLong, -1, true}, {"From", kDbLong, -1, false},
    {"To", kDbLong, -1, false},       {"Distance", kDbInteger, -1, false},
    {"Delay", kDbLong, -1, false},    {"Source", kDbLong, -1, false},
    {"Dest", kDbLong, -1, false},
};
static_assert(std::size(kColumns) == kNetworkMapColumnCount);

}  // namespace

std::span<const NetworkMapColumn> NetworkMapColumns() { return kColumns; }

}  // namespace dblib
