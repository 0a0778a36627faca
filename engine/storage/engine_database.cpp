// Opening and closing the engine's database, the daily expiry and the database reset.

#include "engine/storage/engine_database.h"

#include <cerrno>

#include "engine/accesslog/access_log_seam.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/host_reports.h"
#include "engine/core/program_directory.h"
#include "engine/identity/identity_tables.h"
#include "engine/netmap/network_map_table_seam.h"
#include "engine/ratings/ratings_files_seam.h"
#include "engine/services/rating_update.h"
#include "engine/storage/database_id_table_file.h"
#include "engine/storage/database_reset.h"
#include "engine/storage/stats_log.h"
#include "platform/dao/dao_types.h"
#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/profile/profile.h"

namespace engine {

namespace fs = platform::fs;

namespace {

// The page cache of the engine's connection to VTLDBASE.MDB, in KiB.
constexpr int kWriterCacheKib = 512;

// Message identifiers this object reports.
enum : unsigned {
    kMsgInvalidDatabaseFile = 2,
    kMsgUnsupportedVersion = 3,
    kMsgRatingsNotLoaded = 23,
    kMsgDatabaseEmpty = 56,
};

constexpr char kMachineTable[] = "MachineID";
constexpr char kSourceColumn[] = "Source";
constexpr char kDebugFile[] = "vtldata.dbg";
constexpr int kSecondsPerDay = 86400;

std::string InDirectory(const std::string& directory, const std::string& name) {
    return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

bool EngineDatabase::AddSourceColumn() {
    std::shared_ptr<platform::dao::TableDefs> table_defs;
    HRESULT hr = database_.IsEmpty() ? kDaoEmptyHolder : database_->GetTableDefs(&table_defs);
    std::shared_ptr<platform::dao::TableDef> machines;
    if (hr == platform::dao::kOk) hr = table_defs->Item(kMachineTable, &machines);
    // A database without the identity tables gets no column here: loading the identity tables
    // reports that they are missing.
    if (hr == platform::dao::kItemNotFound) return true;
    DaoTableDef table_def;
    if (hr == platform::dao::kOk) hr = table_def.Attach(machines);
    if (hr != platform::dao::kOk) {
        LogDaoError(kStatsUnit, __LINE__, hr);
        return false;
    }
    return table_def.AddField(kSourceColumn, platform::dao::kDbInteger, -1);
}

bool EngineDatabase::Open(const std::string& base_name, const char* password_text,
                          bool read_only) {
    const std::string directory = fs::CurrentDirectory();
    SetTimeInterval(Settings().DBTimeInterval);

    // The engine answers identities from memory and only appends and updates rows here: a small
    // page cache keeps its memory the same however large VTLDBASE.MDB grows.
    platform::dao::EngineOptions options;
    options.writer_cache_kib = kWriterCacheKib;
    if (!dao_engine_.Create(options) ||
        !dao_engine_.OpenDatabase(database_, InDirectory(directory, base_name + ".MDB"), false,
                                  read_only, nullptr)) {
        LogStatsSystemError(__LINE__, errno);
        return false;
    }

    switch (OpenStatsFile(InDirectory(directory, base_name + ".VR"), password_text, read_only)) {
        case StatsFileOpen::kOpen:
            break;
        case StatsFileOpen::kOpenEmpty:
            ReportError(kMsgDatabaseEmpty, NotifyWarning);
            break;
        case StatsFileOpen::kHeaderUnreadable:
        case StatsFileOpen::kOtherVersion:
            ReportDatabaseFileError(kMsgUnsupportedVersion, NotifyFatal);
            return false;
        case StatsFileOpen::kBadMagic:
            ReportDatabaseFileError(kMsgInvalidDatabaseFile, NotifyFatal);
            return false;
        case StatsFileOpen::kCannotOpen:
        case StatsFileOpen::kHeaderNotWritten:
            return false;  // logged
    }

    if (!RatingsFilesSeam().LoadRatingsFiles(InDirectory(directory, base_name))) {
        ReportError(kMsgRatingsNotLoaded, NotifyFatal);
        return false;
    }
    if (!read_only && !AddSourceColumn()) return false;
    // After the ratings, so that the nodes loaded are rated; a table that cannot be opened has
    // been reported.
    SetIdentityDatabase(database_);
    if (!Identities().LoadIDTables(directory, read_only)) return false;
    if (!AccessLogSeam().PrepareAccessLog(database_, read_only)) return false;
    if (NetworkMapTableSeam().Enabled() &&
        !NetworkMapTableSeam().OpenNetworkMapTable(database_, read_only)) {
        return false;
    }
    return true;
}

void EngineDatabase::Close() {
    // The last update is of the current slice, not of the moment itself: records written at a
    // time that is no slice start would run ahead of the clock, and the next start's first trim
    // would cut them as records of the future.
    if (!read_only_ && IsOpen()) Update(Slice(StatsNow()), true);
    CloseStatsFile();
    AccessLogSeam().CloseAccessLogRecordset();
    NetworkMapTableSeam().CloseNetworkMapTable();
    // The rows still queued go into the last batch, which the close commits.
    Identities().WriteQueuedRows();
    SetIdentityDatabase(DaoDatabase());
    database_.Close();
}

void EngineDatabase::RunExpiry() {
    StartRatingUpdate();

    DBTime oldest = 0;
    if (expire_days_ > 0) {
        const uint64_t span = uint64_t{static_cast<uint32_t>(expire_days_)} * kSecondsPerDay;
        const DBTime now = StatsNow();
        oldest = span < now ? static_cast<DBTime>(now - span) : 0;
    }
    Trim(oldest, size_limit_);

    NetworkMapTableSeam().Purge(Settings().NetworkMapExpire);

    // The engine's debug file starts empty each day. (Marking it hidden has no counterpart.)
    fs::File debug;
    debug.Open(kDebugFile, fs::Access::kWrite, fs::Share::kReadWrite,
               fs::Disposition::kCreateAlways);
}

bool EngineDatabase::StartDatabaseReset() {
    platform::profile::Profile settings(Settings().SettingsFile);
    const fs::Error error =
        settings.WriteString("Database", "LastReset", std::to_string(StatsNow()));
    if (!fs::Succeeded(error)) LogStatsSystemError(__LINE__, fs::ErrorCode(error));
    const std::string program_directory =
        EngineProgramDirectory();
    NotifyHost(program_directory, NotifyResetDue);
    return true;
}

EngineDatabase& TheEngineDatabase() {
    // Never destroyed: threads abandoned at a shutdown may still reach it.
    static EngineDatabase* database = new EngineDatabase;
    return *database;
}

void RunExpiry() { TheEngineDatabase().RunExpiry(); }

int GatherStats(StatsQuery* query) {
    return query == nullptr ? 0 : TheEngineDatabase().Gather(*query);
}

DBTime ScheduleReset() {
    static ResetSchedule schedule(Settings().SettingsFile);
    return schedule.Next();
}

bool StartDatabaseReset() { return TheEngineDatabase().StartDatabaseReset(); }

}  // namespace engine
