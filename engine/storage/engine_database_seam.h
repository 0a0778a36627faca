#pragma once
// Where the engine's start, resolving loop and shutdown meet the statistics file and database
// object (`EngineDatabase`). The calls in force can be replaced (tests); the defaults are what
// the engine has built.

#include <functional>
#include <string>

#include "include/vtldata/vtldata.h"

namespace engine {

struct EngineDatabaseCalls {
    // The expiry (days, 0 = keep all) and size limit (-1 = automatic) of the statistics file.
    std::function<void(int expire_days, int size_limit)> SetLimits;
    // EngineDatabase::Open (base name, read-only) -> true when open
    std::function<bool(const std::string& base_name, bool read_only)> Open;
    std::function<void()> RunExpiry;
    // EngineDatabase::MarkStart (read-only) -> true when marked
    std::function<bool(bool read_only)> MarkStart;
    // EngineDatabase::Update (slice start, slice ended) -> false when a write failed
    std::function<bool(DBTime slice_start, bool ended)> Update;
    std::function<void(DBTime t)> TruncateAfter;
    std::function<void()> Close;
};

EngineDatabaseCalls& EngineDatabaseSeam();
EngineDatabaseCalls DefaultEngineDatabaseCalls();

}  // namespace engine
