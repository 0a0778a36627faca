// ConvertDatabase: a database of one version becomes another in place. The source is opened
// read-only and the destination writable on the same directory and base name: the destination's
// new main file is written beside the old one, which the source reads, and replaces it only when
// the destination is destroyed after a conversion that succeeded.

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "dblib/access_log_schema.h"
#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "dblib/identity_entries.h"
#include "dblib/jet_database.h"
#include "dblib/main_database.h"
#include "dblib/merge_database.h"
#include "dblib/vtldbase_schema.h"
#include "dbutil/dbutil_strings.h"
#include "dbutil/vtldbutil_app.h"
#include "platform/dao/dao.h"
#include "platform/fs/file_system.h"

namespace dbutil {
namespace {

// The line LogSystemError names for a registry value that could not be written.
constexpr int kLineWriteVersion = 214;

bool IsKnownMajor(uint32_t major) {
    return major == dblib::kLegacyDatabase || major == dblib::kJetDatabase ||
           major == dblib::kOracleDatabase;
}

// A Jet destination needs its database file with the identity tables and AccessLog, which a
// directory of another major lacks: they are made here as the database tools make them, with
// Subject when the source keeps subjects. True when the file was made here.
bool PrepareJetDestination(const std::string& path, bool subject) {
    namespace dao = platform::dao;
    const bool made = !platform::fs::FileExists(path);
    dao::HRESULT hr = dblib::CreateDatabase(path);
    if (hr != dao::kOk) {
        dblib::LogDaoFailure("Error creating " + path, hr);
        return made && platform::fs::FileExists(path);
    }
    dao::Engine engine;
    std::shared_ptr<dao::Database> database;
    hr = engine.OpenDatabase(path, false, false, "", &database);
    if (hr == dao::kOk) {
        hr = dblib::CreateAccessLogTable(*database, subject);
        if (hr == dao::kTableExists) hr = dao::kOk;
        database->Close();
    }
    if (hr != dao::kOk) dblib::LogDaoFailure("Error creating the access log of " + path, hr);
    return made;
}

// Whether the row after the table's highest ID can be read.
bool SourceHoldsRowsPast(dblib::VTLDatabase& source, int table, uint32_t highest) {
    if (highest == UINT32_MAX) return false;
    std::array<uint8_t, dblib::kMaxIDEntrySize> entry{};
    return source.ReadIDEntry(table, highest + 1, entry);
}

}  // namespace

bool CVtldbutilApp::ConvertDatabase(const std::string& path, uint32_t version) {
    using dblib::WriteLog;

    uint32_t destination_version = version;
    uint32_t destination_major = dblib::MajorVersion(version);
    uint32_t destination_sub_version = dblib::SubVersion(version);

    const bool registry_source = path.empty();
    dblib::DatabasePath place;
    if (registry_source) {
        place.directory = program_directory_;
        place.base_name = "VTLDBASE";
    } else {
        place = dblib::ResolveDatabasePath(path);
    }
    if (place.directory.empty() || place.directory.back() != '/') place.directory += '/';
    const std::string where = place.directory + place.base_name;

    bool converted = true;
    std::unique_ptr<dblib::VTLDatabase> source;
    std::unique_ptr<dblib::VTLDatabase> destination;
    std::unique_ptr<CProgressDialog> dialog;
    // A Jet database file this conversion made, removed again when it fails: a legacy
    // directory with a database file beside it would be taken for a Jet database from then on.
    std::string made_jet_file;
    try {
        uint32_t source_version = 0;
        if (registry_source) {
            source_version = dblib::ReadDatabaseVersion();
        } else {
            source_version = dblib::MajorVersion(dblib::DetectDatabaseVersion(where));
        }
        const uint32_t source_major = dblib::MajorVersion(source_version);
        const uint32_t source_sub_version = dblib::SubVersion(source_version);

        if (IsKnownMajor(source_major)) source = maker_(source_version, true);
        if (source == nullptr) {
            WriteLog("Failed to detect source version for " + path);
            WriteLog("Failed to allocate source DB");
            converted = false;
        }

        if (converted) {
            converted = source->Open(place.directory, place.base_name);
            WriteLog((converted ? "Open source DB: " : "Failed to open source DB: ") + where);
        }

        if (converted) {
            if (destination_major == 0) {
                destination_major = source_major;
                destination_sub_version = dblib::kCurrentSubVersion;
                destination_version =
                    dblib::MakeVersionWord(destination_major, destination_sub_version);
            }
            if (destination_major == dblib::kOracleDatabase &&
                source_major == dblib::kOracleDatabase) {
                // Both share one schema: only the main file is converted.
                destination = std::make_unique<dblib::VTLMainDatabase>(destination_version, false);
            } else if (IsKnownMajor(destination_major)) {
                destination = maker_(destination_version, false);
            }
            if (destination == nullptr) {
                WriteLog("Bad or unknown dest version");
                WriteLog("Failed to allocate dest DB");
                converted = false;
            }
        }

        if (converted) {
            if (destination_major == dblib::kJetDatabase) {
                if (PrepareJetDestination(where + ".MDB", source->HasSubject())) {
                    made_jet_file = where + ".MDB";
                }
            }
            if (destination_major == dblib::kOracleDatabase &&
                source_major != dblib::kOracleDatabase) {
                // An empty schema gets its tables at the first open and the access log's last
                // columns at the next: a read-only open beforehand (which leaves the main file
                // alone) gives the real one a whole schema to write to.
                if (std::unique_ptr<dblib::VTLDatabase> schema = maker_(destination_version, true)) {
                    schema->Open(place.directory, place.base_name);
                }
            }
            converted = destination->Open(place.directory, place.base_name);
            WriteLog((converted ? "Open dest DB: " : "Failed to open dest DB: ") + where);
        }

        if (converted) dialog = std::make_unique<CProgressDialog>(ProgressMaker());

        if (converted && source_major != destination_major) {
            WriteLog("Convert ID tables");
            for (int table = 0; converted && table < 3; ++table) {
                const uint32_t count = source->GetIDTableCount(table);
                dialog->SetRange(count);
                dialog->SetText(source->GetIDTableName(table));
                destination->ClearIDTable(table);
                const size_t size = dblib::IDEntrySize(table);
                for (uint32_t id = 1; id <= count; ++id) {
                    std::array<uint8_t, dblib::kMaxIDEntrySize> entry{};
                    if (!source->ReadIDEntry(table, id, entry)) {
                        WriteLog("Failed to read ID " + std::to_string(id) + " of " +
                                 source->GetIDTableName(table));
                        converted = false;
                        break;
                    }
                    if (!destination->WriteIDEntry(table, id,
                                                   std::span<const uint8_t>(entry.data(), size))) {
                        converted = false;
                        break;
                    }
                    dialog->SetPos(id - 1);
                }
                // A source whose highest ID misses rows it holds (a table of another program's
                // making, read otherwise than it is stored) would lose them unseen.
                if (converted && SourceHoldsRowsPast(*source, table, count)) {
                    WriteLog(source->GetIDTableName(table) + " holds rows past its highest ID " +
                             std::to_string(count));
                    converted = false;
                }
            }
        }

        if (converted && (source_major != destination_major ||
                          (source_sub_version != destination_sub_version &&
                           destination_major == dblib::kLegacyDatabase))) {
            WriteLog("Convert Access Log");
            dialog->SetRange(source->GetProgressRange());
            dialog->SetText(source->GetAccessLogName());
            destination->ClearAccessLog();
            records::AccessLogRecord record{};
            while (source->ReadAccessLog(&record)) {
                if (source->HasSubject() && !destination->HasSubject()) {
                    destination->EnableSubject();
                }
                if (!destination->WriteAccessLog(record)) {
                    converted = false;
                    break;
                }
                dialog->SetPos(source->GetProgressPos());
                record = {};
            }
        }

        if (converted && source_sub_version != destination_sub_version) {
            WriteLog("Convert main DB");
            dialog->SetRange(source->GetMainRecordCount());
            dialog->SetText(source->GetMainFileName());
            destination->ClearMainFile();
            dblib::MainRecord record{};
            uint32_t read = 0;
            while (source->ReadMainRecord(&record)) {
                // The first record is the source's header; ClearMainFile wrote the
                // destination's own.
                if (read++ > 0 && !destination->WriteMainRecord(record)) {
                    converted = false;
                    break;
                }
                dialog->SetPos(read);
                record = {};
            }
        }
    } catch (const std::exception& error) {
        ShowMessage(error.what());
        converted = false;
    }
    if (dialog != nullptr) dialog->Close();

    if (converted && registry_source) {
        uint32_t error = 0;
        if (!dblib::WriteDatabaseVersion(destination_version, &error)) {
            dblib::LogSystemError("vtldbutl", kLineWriteVersion, error);
            ShowMessage(kRegistryUpdateFailed);
        }
    } else if (!converted && destination != nullptr) {
        destination->SetDiscardChanges(true);
    }

    // The source first: it releases the main file that the destination then replaces.
    source.reset();
    destination.reset();
    if (!converted && !made_jet_file.empty()) {
        for (const char* suffix : {"-wal", "-shm", ""}) {
            platform::fs::DeleteFile(made_jet_file + suffix);
        }
    }

    if (!converted) {
        ShowMessage(kConversionFailed);
    } else if (!command_line_.silent()) {
        ShowMessage(kConversionComplete);
    }
    return converted;
}

}  // namespace dbutil
