#include "admin/group_import.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "admin/admin_strings.h"
#include "common/user_groups/address_order.h"
#include "common/user_groups/group_membership.h"
#include "common/user_groups/user_group_keys.h"
#include "common/user_groups/user_groups.h"
#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "dblib/identity_entries.h"
#include "dblib/make_database.h"
#include "dblib/merge_index.h"
#include "dblib/vtl_database.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/ui/wx/message_box.h"

namespace admin {
namespace {

namespace ui = platform::ui;

bool IsFieldSeparator(char c) { return c == ',' || c == ';' || c == '\t'; }
bool IsFieldFill(char c) { return c == ' ' || c == '"'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `field` is the beginning of `word`, without regard to case.
bool BeginsWordIgnoringCase(std::string_view field, std::string_view word) {
    if (field.size() > word.size()) return false;
    for (size_t i = 0; i < field.size(); ++i) {
        if (LowerAscii(field[i]) != LowerAscii(word[i])) return false;
    }
    return true;
}

std::string CutField(std::string_view text) { return std::string(text.substr(0, kImportFieldChars)); }

// The machine entry that names a machine by its name, its address, or both.
std::array<uint8_t, dblib::kMachineIDEntrySize> MachineEntry(std::string_view name, uint32_t address) {
    dblib::MachineIDEntry entry{};
    const size_t length = std::min(name.size(), kImportMachineNameChars);
    if (length > 0) std::memcpy(entry.name, name.data(), length);
    entry.ip_address = address;
    std::array<uint8_t, dblib::kMachineIDEntrySize> bytes{};
    dblib::EncodeMachineIDEntry(entry, bytes);
    return bytes;
}

// One run of the import: the open database, its machine index, the groups known so far and
// whether a line was logged.
class GroupImport {
public:
    explicit GroupImport(dblib::VTLDatabase& db) : db_(db) {}

    void IndexMachines() {
        std::array<uint8_t, dblib::kMaxIDEntrySize> buffer{};
        for (uint32_t id = 1; db_.ReadIDEntry(dblib::kMachineTable, id, buffer); ++id) {
            machines_.Add(id, std::span<const uint8_t>(buffer.data(), dblib::kMachineIDEntrySize));
            buffer.fill(0);
        }
    }

    void LoadGroups() {
        for (const uint32_t id : user_groups::ReadUserGroupIds()) {
            std::array<char, kImportFieldChars + 1> name{};
            user_groups::GetUserGroupName(id, name.data(), static_cast<int>(name.size()));
            groups_.emplace_back(id, std::string(name.data()));
        }
    }

    // Reads the lines; false when the header lacked a column.
    bool ReadLines(const std::vector<std::string>& lines) {
        std::optional<ImportColumns> columns;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (SkippedImportLine(line)) continue;
            const std::vector<std::string> fields = SplitImportFields(line);
            if (!columns) {
                columns = ReadImportHeader(fields);
                if (!columns) return false;
                continue;
            }
            ProcessLine(ReadImportRow(fields, *columns), i + 1, line);
        }
        return true;
    }

    bool ErrorsLogged() const { return errors_logged_; }

private:
    void LogLineError(AdminString message, size_t number, std::string_view line) {
        dblib::WriteLog(AdminStringWith(kIdsImportErrorLine,
                                        {LoadAdminString(message), std::to_string(number), line}));
        errors_logged_ = true;
    }

    // The group of this name, created when missing; 0 when the line is to be passed over.
    uint32_t GroupNamed(const std::string& name, size_t number, std::string_view line) {
        for (const auto& [id, known] : groups_) {
            if (known == name) return id;
        }
        if (user_groups::NewUserGroupId(user_groups::ReadUserGroupIds()) == 0) return 0;
        const uint32_t id = user_groups::SetUserGroup(0, name.c_str());
        if (id == 0) {
            LogLineError(kIdsImportBadGroupName, number, line);
            return 0;
        }
        groups_.emplace_back(id, name);
        return id;
    }

    // The number of the machine the entry names, added to the database when unknown; 0 when it
    // could not be added.
    uint32_t MachineOf(std::string_view name, uint32_t address) {
        const auto lookup = MachineEntry(name, 0);
        const auto by_address = MachineEntry({}, address);
        uint32_t id = machines_.Find(name.empty() ? by_address : lookup);
        if (id != 0) return id;
        const auto entry = MachineEntry(name, address);
        id = db_.AddIDEntry(dblib::kMachineTable, entry);
        if (id != 0) machines_.Add(id, entry);
        return id;
    }

    void AddMachine(uint32_t group, std::vector<uint32_t> members, uint32_t machine, size_t number,
                    std::string_view line) {
        const uint32_t holder = user_groups::FindUserGroup(machine);
        if (holder == group) return;
        if (holder != 0) {
            LogLineError(kIdsImportNameInOtherGroup, number, line);
            return;
        }
        members.push_back(machine);
        user_groups::SetUserGroupMembers(group, members);
    }

    void ProcessLine(const ImportRow& row, size_t number, std::string_view line) {
        if (row.group.empty()) return;
        const bool has_dash = row.address.find('-') != std::string::npos;
        if (row.machine.empty() && row.address.empty()) return;

        // An address given alone must be readable before anything is created for it.
        std::optional<ImportRange> range;
        IpAddress single{};
        if (row.machine.empty()) {
            if (has_dash) {
                range = ReadImportRange(row.address);
                if (!range) return LogLineError(kIdsImportBadAddress, number, line);
            } else if (!ReadImportAddress(row.address, &single)) {
                return LogLineError(kIdsImportBadAddress, number, line);
            }
        }

        const uint32_t group = GroupNamed(row.group, number, line);
        if (group == 0) return;
        std::vector<uint32_t> members = user_groups::ReadUserGroupMembers(group);
        const bool has_range = user_groups::UserGroupHasIPRange(group) != 0;

        if (!row.machine.empty()) {
            if (members.empty()) {
                user_groups::SetUserGroupHasIPRange(group, 0);
            } else if (has_range) {
                return LogLineError(kIdsImportUsersAndRanges, number, line);
            }
            IpAddress address{};
            if (!row.address.empty()) ParseAddress(row.address, &address);
            const uint32_t machine = MachineOf(row.machine, StoredImportAddress(address));
            if (machine != 0) AddMachine(group, std::move(members), machine, number, line);
            return;
        }

        if (members.empty()) {
            user_groups::SetUserGroupHasIPRange(group, has_dash ? 1 : 0);
        } else if (has_dash != has_range) {
            return LogLineError(kIdsImportUsersAndRanges, number, line);
        }
        if (range) {
            if (AddImportRange(members, *range)) user_groups::SetUserGroupMembers(group, members);
            return;
        }
        const uint32_t machine = MachineOf({}, StoredImportAddress(single));
        if (machine != 0) AddMachine(group, std::move(members), machine, number, line);
    }

    dblib::VTLDatabase& db_;
    dblib::MachineIDIndex machines_;
    std::vector<std::pair<uint32_t, std::string>> groups_;
    bool errors_logged_ = false;
};

void ShowImportMessage(const std::string& text, unsigned icon) {
    ui::MessageBox(text, LoadAdminString(kIdsProgramTitle), ui::MB_OK | icon);
}

}  // namespace

std::vector<std::string> ImportLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string piece;
    bool piece_open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A CR LF pair is one line end, as a text-mode read gives it.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        piece += c;
        piece_open = true;
        if (c == '\n' || piece.size() == kImportPieceChars) {
            lines.push_back(std::move(piece));
            piece.clear();
            piece_open = false;
        }
    }
    if (piece_open) lines.push_back(std::move(piece));
    for (std::string& line : lines) {
        const size_t end = line.find_first_of(std::string_view("\n\0", 2));
        if (end != std::string::npos) line.resize(end);
    }
    return lines;
}

bool SkippedImportLine(std::string_view line) {
    return (!line.empty() && line[0] == '#') || line.size() < 2;
}

std::vector<std::string> SplitImportFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (true) {
        while (at < line.size() && IsFieldFill(line[at])) ++at;
        if (at >= line.size()) break;
        const size_t start = at;
        while (at < line.size() && line[at] != '"' && !IsFieldSeparator(line[at])) ++at;
        fields.emplace_back(line.substr(start, at - start));
        while (at < line.size() && IsFieldFill(line[at])) ++at;
        while (at < line.size() && IsFieldSeparator(line[at])) ++at;
        if (at >= line.size()) break;
    }
    return fields;
}

std::optional<ImportColumns> ReadImportHeader(const std::vector<std::string>& fields) {
    ImportColumns columns;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (field.empty()) continue;
        const int index = static_cast<int>(i);
        if (BeginsWordIgnoringCase(field, "Group")) {
            columns.group = index;
        } else if (BeginsWordIgnoringCase(field, "PC Name")) {
            columns.machine = index;
        } else if (BeginsWordIgnoringCase(field, "IP")) {
            columns.address = index;
        }
    }
    if (columns.group < 0 || columns.machine < 0 || columns.address < 0) return std::nullopt;
    return columns;
}

ImportRow ReadImportRow(const std::vector<std::string>& fields, const ImportColumns& columns) {
    const auto column = [&](int index) {
        return index >= 0 && static_cast<size_t>(index) < fields.size() ? CutField(fields[static_cast<size_t>(index)])
                                                                         : std::string();
    };
    return ImportRow{column(columns.group), column(columns.machine), column(columns.address)};
}

bool ReadImportAddress(std::string_view text, IpAddress* address) {
    return ParseAddress(text, address) != 0 && *address != IpAddress{};
}

std::optional<ImportRange> ReadImportRange(std::string_view text) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    ImportRange range;
    if (!ReadImportAddress(text.substr(0, dash), &range.first)) return std::nullopt;
    if (!ReadImportAddress(text.substr(dash + 1), &range.last)) return std::nullopt;
    if (range.last < range.first) std::swap(range.first, range.last);
    return range;
}

uint32_t StoredImportAddress(const IpAddress& address) {
    return user_groups::StoredAddress(address[0], address[1], address[2], address[3]);
}

bool AddImportRange(std::vector<uint32_t>& pairs, ImportRange range) {
    const auto stored_to_address = [](uint32_t stored) {
        return IpAddress{static_cast<uint8_t>(stored), static_cast<uint8_t>(stored >> 8),
                         static_cast<uint8_t>(stored >> 16), static_cast<uint8_t>(stored >> 24)};
    };
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const uint32_t low = pairs[i];
        const uint32_t high = pairs[i + 1];
        const bool first_inside = user_groups::AddressInRange(low, high, StoredImportAddress(range.first));
        const bool last_inside = user_groups::AddressInRange(low, high, StoredImportAddress(range.last));
        if (first_inside) {
            if (last_inside) return false;
            range.first = stored_to_address(high);
            NextAddress(&range.first);
        } else if (last_inside) {
            range.last = stored_to_address(low);
            PreviousAddress(&range.last);
        } else if (range.first < stored_to_address(low) && stored_to_address(high) < range.last) {
            // The new range covers the pair on both sides: it takes the pair's place.
            pairs[i] = StoredImportAddress(range.first);
            pairs[i + 1] = StoredImportAddress(range.last);
            return true;
        }
        // A pair the range does not touch stays; the walk goes on.
    }
    if (range.first == IpAddress{} || range.last == IpAddress{}) return false;
    pairs.push_back(StoredImportAddress(range.first));
    pairs.push_back(StoredImportAddress(range.last));
    return true;
}

GroupImportOutcome ImportUserGroups(const std::string& file, const std::string& program_directory) {
    const uint32_t version = dblib::ReadDatabaseVersion();
    const uint32_t major = dblib::MajorVersion(version);
    if (major != dblib::kLegacyDatabase && major != dblib::kJetDatabase) return {GroupImportEnd::kNoDatabase, false};
    std::unique_ptr<dblib::VTLDatabase> db = dblib::MakeDatabase(version, false);
    if (db == nullptr) return {GroupImportEnd::kNoDatabase, false};

    if (!db->Open(program_directory, "VTLDBASE") || !db->Exists()) {
        // Nothing of a half-opened database may replace the files it found.
        db->SetDiscardChanges(true);
        db.reset();
        const std::string store = platform::fs::JoinPath(
            platform::fs::ToNativePath(program_directory),
            major == dblib::kLegacyDatabase ? "VTLDBASE.VRC" : "VTLDBASE.MDB");
        ShowImportMessage(AdminStringWith(kIdsImportCannotOpen, {store}), ui::MB_ICONERROR);
        return {GroupImportEnd::kCannotOpen, false};
    }

    GroupImport import(*db);
    import.IndexMachines();
    import.LoadGroups();
    // A file that cannot be read gives no lines.
    std::string text;
    platform::fs::ReadWholeFile(file, &text);
    const bool read_all = import.ReadLines(ImportLines(text));
    if (!read_all) ShowImportMessage(LoadAdminString(kIdsImportWrongFormat), ui::MB_ICONEXCLAMATION);
    db.reset();

    GroupImportOutcome outcome{read_all ? GroupImportEnd::kDone : GroupImportEnd::kWrongFormat,
                               import.ErrorsLogged()};
    if (outcome.errors_logged) {
        ShowImportMessage(LoadAdminString(kIdsImportHadErrors), ui::MB_ICONEXCLAMATION);
    } else {
        ShowImportMessage(LoadAdminString(kIdsImportComplete), ui::MB_ICONINFORMATION);
    }
    return outcome;
}

}  // namespace admin
