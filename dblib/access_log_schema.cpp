#include "dblib/access_log_schema.h"

#include "platform/dao/dao_types.h"

namespace dblib {

namespace {

using platform::dao::kDbInteger;
using platform::dao::kDbLong;
using platform::dao::kDbText;

constexpr AccessLogColumn kColumns[] = {
    {"Time", kDbLong, -1, true},          {"SrcUser", kDbInteger, -1, false},
    {"SrcMachine", kDbInteger, -1, false}, {"SrcRemote", kDbLong, -1, false},
    {"DestUser", kDbInteger, -1, false},   {"DestMachine", kDbInteger, -1, false},
    {"DestRemote", kDbLong, -1, false},    {"URL", kDbText, 255, false},
    {"Volume", kDbLong, -1, false},        {"Duration", kDbLong, -1, false},
    {"Type", kDbInteger, -1, false},       {"Subtype", kDbInteger, -1, false},
    {"Subject", kDbText, 255, false},
};
static_assert(std::size(kColumns) == kAccessLogSubjectColumn + 1);

}  // namespace

std::span<const AccessLogColumn> AccessLogColumns() { return kColumns; }

}  // namespace dblib
