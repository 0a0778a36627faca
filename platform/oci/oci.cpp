// The 13 calls over libpq. Each login and cursor data area holds an index and a generation into
// one handle table; a stale or foreign area is refused instead of followed.

#include "platform/oci/oci.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oci/statement_text.h"
#include "platform/strings/cp1252.h"

#define VTL_OCI_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform::oci {
namespace {

using strings::Cp1252ToUtf8;
using strings::Utf8ToCp1252;

// Where the handle lives in an area: past the fields Oracle's callers read.
constexpr int kHandleIndexOffset = 16;
constexpr int kHandleGenerationOffset = 20;
constexpr std::uint32_t kNoHandle = 0;

void SetFunctionCode(unsigned char* area, std::uint8_t code) {
    if (area != nullptr) area[kFunctionCodeOffset] = code;
}

int SetReturnCode(unsigned char* area, std::uint16_t code) {
    if (area != nullptr) std::memcpy(area + kReturnCodeOffset, &code, sizeof code);
    return code;
}

std::uint32_t ReadU32(const unsigned char* area, int offset) {
    std::uint32_t v = 0;
    std::memcpy(&v, area + offset, sizeof v);
    return v;
}

void WriteU32(unsigned char* area, int offset, std::uint32_t v) {
    std::memcpy(area + offset, &v, sizeof v);
}

void SetRowsProcessed(unsigned char* area, std::uint32_t rows) {
    WriteU32(area, kRowsProcessedOffset, rows);
}

// The rows a command touched, as the server counted them ("" for a command that counts none).
std::uint32_t CommandRows(PGresult* result) {
    const char* text = PQcmdTuples(result);
    const std::optional<std::uint64_t> rows =
        ParseUnsignedWholeNumber(text != nullptr ? text : "");
    if (!rows) return 0;
    return *rows > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(*rows);
}

// Text passed with a length, or NUL-terminated when the length is negative.
std::string_view CallerText(const unsigned char* text, int length) {
    if (text == nullptr) return {};
    const char* p = reinterpret_cast<const char*>(text);
    if (length < 0) return std::string_view(p);
    return std::string_view(p, static_cast<std::size_t>(length));
}

// The class of a server error, by its SQLSTATE.
std::uint16_t ClassOf(const char* sqlstate) {
    const std::string_view s = sqlstate != nullptr ? sqlstate : "";
    if (s.starts_with("08") || s.starts_with("57P")) return kConnectionFailed;
    if (s == "42601") return kSyntaxError;
    if (s == "42P01" || s == "42703" || s == "42704" || s == "42883") return kUndefinedObject;
    if (s.starts_with("23")) return kConstraintViolated;
    if (s == "22003" || s == "22001" || s == "22P02" || s == "22007" || s == "22008") {
        return kOutOfRange;
    }
    return kOtherFailure;
}

struct Login {
    PGconn* connection = nullptr;
    bool auto_commit = false;
    bool in_transaction = false;
    std::string last_message;  // code page 1252, without a trailing newline
    std::uint32_t next_statement = 0;

    ~Login() {
        if (connection != nullptr) PQfinish(connection);
    }
};

struct Bind {
    unsigned char* value = nullptr;
    int value_length = 0;
    int type = 0;
    std::int16_t* indicator = nullptr;
    std::uint16_t* column_code = nullptr;
};

struct Define {
    unsigned char* buffer = nullptr;
    int buffer_length = 0;
    int type = 0;
    std::int16_t* indicator = nullptr;
    std::uint16_t* length = nullptr;
    std::uint16_t* column_code = nullptr;
};

struct Cursor {
    std::uint32_t login = kNoHandle;
    std::uint32_t login_generation = 0;
    TranslatedStatement statement;
    std::string prepared_name;   // empty until the statement is prepared on the server
    bool parsed = false;
    bool definition_done = false;  // a data-definition statement that ran at the parse
    std::vector<Bind> binds;       // by placeholder number - 1
    std::vector<Define> defines;   // by column position - 1
    PGresult* result = nullptr;
    int next_row = 0;

    void DropResult() {
        if (result != nullptr) PQclear(result);
        result = nullptr;
        next_row = 0;
    }
    ~Cursor() { DropResult(); }
};

struct Slot {
    std::uint32_t generation = 0;
    std::unique_ptr<Login> login;
    std::unique_ptr<Cursor> cursor;
};

// One table for the process. A logon and its cursors are used by one thread at a time; the lock
// guards the table itself, as several logons may live on several threads.
class HandleTable {
public:
    std::uint32_t Add(std::unique_ptr<Login> login, std::unique_ptr<Cursor> cursor,
                      std::uint32_t* generation) {
        std::lock_guard lock(mutex_);
        std::size_t i = 0;
        while (i < slots_.size() && (slots_[i].login || slots_[i].cursor)) ++i;
        if (i == slots_.size()) slots_.emplace_back();
        Slot& slot = slots_[i];
        ++slot.generation;
        if (slot.generation == 0) ++slot.generation;
        slot.login = std::move(login);
        slot.cursor = std::move(cursor);
        *generation = slot.generation;
        return static_cast<std::uint32_t>(i + 1);
    }

    Login* FindLogin(std::uint32_t index, std::uint32_t generation) {
        std::lock_guard lock(mutex_);
        Slot* slot = Find(index, generation);
        return slot != nullptr ? slot->login.get() : nullptr;
    }

    Cursor* FindCursor(std::uint32_t index, std::uint32_t generation) {
        std::lock_guard lock(mutex_);
        Slot* slot = Find(index, generation);
        return slot != nullptr ? slot->cursor.get() : nullptr;
    }

    // Takes the slot's objects out of the table; they are destroyed by the caller, outside the lock.
    Slot Remove(std::uint32_t index, std::uint32_t generation) {
        std::lock_guard lock(mutex_);
        Slot* slot = Find(index, generation);
        Slot out;
        if (slot != nullptr) {
            out.login = std::move(slot->login);
            out.cursor = std::move(slot->cursor);
        }
        return out;
    }

private:
    Slot* Find(std::uint32_t index, std::uint32_t generation) {
        if (index == kNoHandle || index > slots_.size()) return nullptr;
        Slot& slot = slots_[index - 1];
        return slot.generation == generation ? &slot : nullptr;
    }

    std::mutex mutex_;
    std::vector<Slot> slots_;
};

HandleTable& Handles() {
    static HandleTable* table = new HandleTable;  // lives as long as the process, never torn down
    return *table;
}

Login* LoginOf(const unsigned char* lda) {
    if (lda == nullptr) return nullptr;
    return Handles().FindLogin(ReadU32(lda, kHandleIndexOffset), ReadU32(lda, kHandleGenerationOffset));
}

Cursor* CursorOf(const unsigned char* cda) {
    if (cda == nullptr) return nullptr;
    return Handles().FindCursor(ReadU32(cda, kHandleIndexOffset), ReadU32(cda, kHandleGenerationOffset));
}

Login* LoginOfCursor(const Cursor& cursor) {
    return Handles().FindLogin(cursor.login, cursor.login_generation);
}

std::string TrimmedMessage(const char* message) {
    std::string text = Utf8ToCp1252(message != nullptr ? message : "");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Records a failure of the layer itself (no server text) and returns its code.
int Fail(unsigned char* area, Login* login, std::uint16_t code, std::string message) {
    if (login != nullptr) login->last_message = std::move(message);
    return SetReturnCode(area, code);
}

// Records the server's failure of `result` (or of the connection when it has none).
int FailFromServer(unsigned char* area, Login* login, const PGresult* result) {
    std::uint16_t code = kOtherFailure;
    std::string message;
    if (result != nullptr) {
        code = ClassOf(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        message = TrimmedMessage(PQresultErrorMessage(result));
    }
    if (login != nullptr && login->connection != nullptr) {
        if (PQstatus(login->connection) == CONNECTION_BAD) code = kConnectionFailed;
        if (message.empty()) message = TrimmedMessage(PQerrorMessage(login->connection));
    }
    return Fail(area, login, code, message);
}

// Runs a statement of the layer's own (transaction control); true when it succeeded.
bool RunPlain(Login& login, const char* sql) {
    PGresult* r = PQexec(login.connection, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

// Before a statement: outside auto-commit, changes gather in a transaction, and each statement
// runs under a savepoint so that a failing one undoes only itself, as the caller expects.
bool BeginStatement(Login& login) {
    if (login.auto_commit) return true;
    if (!login.in_transaction) {
        if (!RunPlain(login, "BEGIN")) return false;
        login.in_transaction = true;
    }
    return RunPlain(login, "SAVEPOINT vtl_oci_statement");
}

void EndStatement(Login& login, bool succeeded) {
    if (login.auto_commit || !login.in_transaction) return;
    RunPlain(login, succeeded ? "RELEASE SAVEPOINT vtl_oci_statement"
                              : "ROLLBACK TO SAVEPOINT vtl_oci_statement");
}

// Runs a whole statement without parameters (a data definition at its parse). It goes as one
// statement of the extended protocol: a text holding several statements is refused, not run.
int RunDefinition(unsigned char* cda, Login& login, const std::string& sql) {
    if (!BeginStatement(login)) return FailFromServer(cda, &login, nullptr);
    PGresult* r = PQexecParams(login.connection, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    EndStatement(login, ok);
    const int rc = ok ? SetReturnCode(cda, 0) : FailFromServer(cda, &login, r);
    PQclear(r);
    return rc;
}

int Prepare(unsigned char* cda, Login& login, Cursor& cursor) {
    const std::string name = "vtl_oci_" + std::to_string(++login.next_statement);
    PGresult* r = PQprepare(login.connection, name.c_str(), cursor.statement.text.c_str(),
                            static_cast<int>(cursor.statement.names.size()), nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const int rc = ok ? SetReturnCode(cda, 0) : FailFromServer(cda, &login, r);
    PQclear(r);
    if (ok) cursor.prepared_name = name;
    return rc;
}

void Deallocate(Login* login, Cursor& cursor) {
    if (login != nullptr && login->connection != nullptr && !cursor.prepared_name.empty()) {
        const std::string sql = "DEALLOCATE " + cursor.prepared_name;
        PQclear(PQexec(login->connection, sql.c_str()));
    }
    cursor.prepared_name.clear();
}

// Reads a bound number of `length` bytes.
bool ReadBoundNumber(const Bind& b, std::string* out) {
    const bool is_signed = b.type == kTypeInteger;
    switch (b.value_length) {
        case 1:
            *out = is_signed ? std::to_string(static_cast<std::int8_t>(b.value[0]))
                             : std::to_string(b.value[0]);
            return true;
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, b.value, 2);
            *out = is_signed ? std::to_string(static_cast<std::int16_t>(v)) : std::to_string(v);
            return true;
        }
        case 4: {
            std::uint32_t v;
            std::memcpy(&v, b.value, 4);
            *out = is_signed ? std::to_string(static_cast<std::int32_t>(v)) : std::to_string(v);
            return true;
        }
        case 8: {
            std::uint64_t v;
            std::memcpy(&v, b.value, 8);
            *out = is_signed ? std::to_string(static_cast<std::int64_t>(v)) : std::to_string(v);
            return true;
        }
        default:
            return false;
    }
}

bool ValidBinaryLength(int length) { return length == 1 || length == 2 || length == 4 || length == 8; }

bool ValidType(int type) { return type == kTypeInteger || type == kTypeString || type == kTypeUnsigned; }

// Stores a whole number into a defined buffer; false when it does not fit.
bool StoreNumber(const Define& d, std::string_view text) {
    std::uint64_t bits = 0;
    if (d.type == kTypeInteger) {
        const auto v = ParseWholeNumber(text);
        if (!v) return false;
        const int shift = d.buffer_length * 8 - 1;
        if (d.buffer_length < 8 && (*v < -(std::int64_t{1} << shift) || *v >= (std::int64_t{1} << shift))) {
            return false;
        }
        bits = static_cast<std::uint64_t>(*v);
    } else {
        const auto v = ParseUnsignedWholeNumber(text);
        if (!v) return false;
        if (d.buffer_length < 8 && *v >= (std::uint64_t{1} << (d.buffer_length * 8))) return false;
        bits = *v;
    }
    switch (d.buffer_length) {
        case 1: d.buffer[0] = static_cast<unsigned char>(bits); break;
        case 2: { const auto v = static_cast<std::uint16_t>(bits); std::memcpy(d.buffer, &v, 2); break; }
        case 4: { const auto v = static_cast<std::uint32_t>(bits); std::memcpy(d.buffer, &v, 4); break; }
        default: std::memcpy(d.buffer, &bits, 8); break;
    }
    return true;
}

void ClearDefined(const Define& d) {
    if (d.type == kTypeString) {
        if (d.buffer_length > 0) d.buffer[0] = 0;
    } else {
        std::memset(d.buffer, 0, static_cast<std::size_t>(d.buffer_length));
    }
}

}  // namespace
}  // namespace platform::oci

using namespace platform::oci;

VTL_OCI_EXPORT int opinit(int mode) { return 0; }

VTL_OCI_EXPORT int olog(unsigned char* lda, unsigned char* hda, const unsigned char* user,
                        int user_length, const unsigned char* password, int password_length,
                        const unsigned char* server, int server_length, std::uint32_t mode) {
    if (lda == nullptr) return kOtherFailure;
    SetFunctionCode(lda, 0);
    // A login area logged on before (or left by a failed logon) is let go first.
    Handles().Remove(ReadU32(lda, kHandleIndexOffset), ReadU32(lda, kHandleGenerationOffset));

    auto login = std::make_unique<Login>();
    Login* self = login.get();
    std::uint32_t generation = 0;
    const std::uint32_t index = Handles().Add(std::move(login), nullptr, &generation);
    WriteU32(lda, kHandleIndexOffset, index);
    WriteU32(lda, kHandleGenerationOffset, generation);
    if (hda != nullptr) {
        WriteU32(hda, kHandleIndexOffset, index);
        WriteU32(hda, kHandleGenerationOffset, generation);
    }

    const auto where = ParseServerText(CallerText(server, server_length));
    if (!where) {
        return Fail(lda, self, kConnectionFailed,
                    "the server text must be a database name or host:port/database");
    }
    // Keyword parameters, never one connection text: no value can add a parameter of its own.
    const std::string user_text = Cp1252ToUtf8(CallerText(user, user_length));
    std::string password_text = Cp1252ToUtf8(CallerText(password, password_length));
    std::vector<const char*> keys;
    std::vector<const char*> values;
    auto add = [&](const char* key, const std::string& value) {
        if (value.empty()) return;
        keys.push_back(key);
        values.push_back(value.c_str());
    };
    const std::string host = Cp1252ToUtf8(where->host);
    const std::string database = Cp1252ToUtf8(where->database);
    add("user", user_text);
    add("password", password_text);
    add("host", host);
    add("port", where->port);
    add("dbname", database);
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("fallback_application_name");
    values.push_back("vantrel");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    self->connection = PQconnectdbParams(keys.data(), values.data(), 0);
    std::fill(password_text.begin(), password_text.end(), '\0');

    if (self->connection == nullptr) return Fail(lda, self, kConnectionFailed, "out of memory");
    if (PQstatus(self->connection) != CONNECTION_OK) {
        const int rc = Fail(lda, self, kConnectionFailed, TrimmedMessage(PQerrorMessage(self->connection)));
        PQfinish(self->connection);
        self->connection = nullptr;
        return rc;
    }
    // The server's notices are not the host program's to print.
    PQsetNoticeProcessor(self->connection, [](void*, const char*) {}, nullptr);
    self->last_message.clear();
    return SetReturnCode(lda, 0);
}

VTL_OCI_EXPORT int ologof(unsigned char* lda) {
    if (lda == nullptr) return kOtherFailure;
    SetFunctionCode(lda, 0);
    Slot slot = Handles().Remove(ReadU32(lda, kHandleIndexOffset), ReadU32(lda, kHandleGenerationOffset));
    if (!slot.login) return SetReturnCode(lda, kOtherFailure);
    WriteU32(lda, kHandleIndexOffset, kNoHandle);
    Login& login = *slot.login;
    bool ok = true;
    // Changes made outside auto-commit are committed at log-off.
    if (login.connection != nullptr && login.in_transaction) ok = RunPlain(login, "COMMIT");
    return SetReturnCode(lda, ok ? 0 : kOtherFailure);
}

VTL_OCI_EXPORT int ocon(unsigned char* lda) {
    SetFunctionCode(lda, 0);
    Login* login = LoginOf(lda);
    if (login == nullptr || login->connection == nullptr) return SetReturnCode(lda, kOtherFailure);
    if (login->in_transaction) {
        if (!RunPlain(*login, "COMMIT")) return FailFromServer(lda, login, nullptr);
        login->in_transaction = false;
    }
    login->auto_commit = true;
    return SetReturnCode(lda, 0);
}

VTL_OCI_EXPORT int oerhms(unsigned char* lda, std::int16_t code, unsigned char* buffer, int buffer_size) {
    if (buffer == nullptr || buffer_size <= 0) return 0;
    std::string text;
    switch (static_cast<std::uint16_t>(code)) {
        case 0: text = "normal, successful completion"; break;
        case kNoMoreData: text = "no data found"; break;
        case kNullFetched: text = "fetched column value is NULL"; break;
        default:
            if (const Login* login = LoginOf(lda); login != nullptr && !login->last_message.empty()) {
                text = login->last_message;
            } else {
                text = "error " + std::to_string(code);
            }
            break;
    }
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(buffer_size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

VTL_OCI_EXPORT int oopen(unsigned char* cda, unsigned char* lda, const unsigned char* dbn, int dbn_length,
                         int arsize, const unsigned char* user, int user_length) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionOpen);
    Login* login = LoginOf(lda);
    if (login == nullptr || login->connection == nullptr) return SetReturnCode(cda, kOtherFailure);
    auto cursor = std::make_unique<Cursor>();
    cursor->login = ReadU32(lda, kHandleIndexOffset);
    cursor->login_generation = ReadU32(lda, kHandleGenerationOffset);
    std::uint32_t generation = 0;
    const std::uint32_t index = Handles().Add(nullptr, std::move(cursor), &generation);
    WriteU32(cda, kHandleIndexOffset, index);
    WriteU32(cda, kHandleGenerationOffset, generation);
    return SetReturnCode(cda, 0);
}

VTL_OCI_EXPORT int oclose(unsigned char* cda) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionClose);
    Slot slot = Handles().Remove(ReadU32(cda, kHandleIndexOffset), ReadU32(cda, kHandleGenerationOffset));
    if (!slot.cursor) return SetReturnCode(cda, kOtherFailure);
    WriteU32(cda, kHandleIndexOffset, kNoHandle);
    Deallocate(LoginOfCursor(*slot.cursor), *slot.cursor);
    return SetReturnCode(cda, 0);
}

VTL_OCI_EXPORT int oparse(unsigned char* cda, const unsigned char* sql, std::int32_t sql_length,
                          int deferred, std::uint32_t language) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionParse);
    Cursor* cursor = CursorOf(cda);
    Login* login = cursor != nullptr ? LoginOfCursor(*cursor) : nullptr;
    if (login == nullptr || login->connection == nullptr) return SetReturnCode(cda, kOtherFailure);
    if (sql == nullptr) return Fail(cda, login, kOtherFailure, "no statement text");

    cursor->DropResult();
    Deallocate(login, *cursor);
    cursor->binds.clear();
    cursor->defines.clear();
    cursor->definition_done = false;
    cursor->statement = TranslatePlaceholders(Cp1252ToUtf8(CallerText(sql, sql_length)));
    cursor->parsed = true;
    if (deferred != 0) return SetReturnCode(cda, 0);
    if (IsDataDefinition(cursor->statement.text)) {
        const int rc = RunDefinition(cda, *login, cursor->statement.text);
        cursor->definition_done = rc == 0;
        return rc;
    }
    if (!BeginStatement(*login)) return FailFromServer(cda, login, nullptr);
    const int rc = Prepare(cda, *login, *cursor);
    EndStatement(*login, rc == 0);
    return rc;
}

namespace {

int BindAt(unsigned char* cda, std::string name, unsigned char* value, int value_length, int type,
           std::int16_t* indicator, std::uint16_t* column_code) {
    Cursor* cursor = CursorOf(cda);
    Login* login = cursor != nullptr ? LoginOfCursor(*cursor) : nullptr;
    if (login == nullptr) return SetReturnCode(cda, kOtherFailure);
    if (!cursor->parsed) return Fail(cda, login, kOtherFailure, "bind before a statement was parsed");
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto& names = cursor->statement.names;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return Fail(cda, login, kOtherFailure, "no placeholder :" + name + " in the statement");
    }
    if (!ValidType(type) || value == nullptr ||
        (type != kTypeString && !ValidBinaryLength(value_length))) {
        return Fail(cda, login, kOtherFailure, "bind of :" + name + ": unsupported type or length");
    }
    const auto at = static_cast<std::size_t>(found - names.begin());
    if (cursor->binds.size() < names.size()) cursor->binds.resize(names.size());
    cursor->binds[at] = Bind{value, value_length, type, indicator, column_code};
    return SetReturnCode(cda, 0);
}

}  // namespace

VTL_OCI_EXPORT int obndrn(unsigned char* cda, int number, unsigned char* value, int value_length,
                          int type, int scale, std::int16_t* indicator, const unsigned char* fmt,
                          int fmt_length, int fmt_type) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionBindNumber);
    return BindAt(cda, std::to_string(number), value, value_length, type, indicator, nullptr);
}

VTL_OCI_EXPORT int obndra(unsigned char* cda, const unsigned char* name, int name_length,
                          unsigned char* value, int value_length, int type, int scale,
                          std::int16_t* indicator, std::uint16_t* length, std::uint16_t* column_code,
                          std::uint32_t max_size, std::uint32_t* current_size,
                          const unsigned char* fmt, int fmt_length, int fmt_type) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionBindName);
    std::string_view text = CallerText(name, name_length);
    if (text.starts_with(':')) text.remove_prefix(1);
    return BindAt(cda, std::string(text), value, value_length, type, indicator, column_code);
}

VTL_OCI_EXPORT int odefin(unsigned char* cda, int position, unsigned char* buffer, int buffer_length,
                          int type, int scale, std::int16_t* indicator, const unsigned char* fmt,
                          int fmt_length, int fmt_type, std::uint16_t* length,
                          std::uint16_t* column_code) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionDefine);
    Cursor* cursor = CursorOf(cda);
    Login* login = cursor != nullptr ? LoginOfCursor(*cursor) : nullptr;
    if (login == nullptr) return SetReturnCode(cda, kOtherFailure);
    if (position < 1 || position > 1000 || buffer == nullptr || !ValidType(type) ||
        (type == kTypeString ? buffer_length < 1 : !ValidBinaryLength(buffer_length))) {
        return Fail(cda, login, kOtherFailure,
                    "define of column " + std::to_string(position) + ": unsupported type or length");
    }
    if (cursor->defines.size() < static_cast<std::size_t>(position)) {
        cursor->defines.resize(static_cast<std::size_t>(position));
    }
    cursor->defines[static_cast<std::size_t>(position - 1)] =
        Define{buffer, buffer_length, type, indicator, length, column_code};
    return SetReturnCode(cda, 0);
}

VTL_OCI_EXPORT int oexec(unsigned char* cda) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionExecute);
    Cursor* cursor = CursorOf(cda);
    Login* login = cursor != nullptr ? LoginOfCursor(*cursor) : nullptr;
    if (login == nullptr || login->connection == nullptr) return SetReturnCode(cda, kOtherFailure);
    if (!cursor->parsed) return Fail(cda, login, kOtherFailure, "execute before a statement was parsed");
    cursor->DropResult();
    SetRowsProcessed(cda, 0);
    // A data definition parsed at once has taken effect already.
    if (cursor->definition_done) return SetReturnCode(cda, 0);
    if (cursor->prepared_name.empty() && IsDataDefinition(cursor->statement.text) &&
        cursor->statement.names.empty()) {
        return RunDefinition(cda, *login, cursor->statement.text);
    }

    // The current values of the bound variables, as text; NULL where the indicator says so.
    const std::size_t count = cursor->statement.names.size();
    std::vector<std::string> texts(count);
    std::vector<const char*> values(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= cursor->binds.size() || cursor->binds[i].value == nullptr) {
            return Fail(cda, login, kOtherFailure,
                        "placeholder :" + cursor->statement.names[i] + " is not bound");
        }
        const Bind& b = cursor->binds[i];
        if (b.indicator != nullptr && *b.indicator < 0) continue;
        if (b.type == kTypeString) {
            const char* p = reinterpret_cast<const char*>(b.value);
            const std::size_t limit = b.value_length < 0 ? std::strlen(p) : static_cast<std::size_t>(b.value_length);
            texts[i] = Cp1252ToUtf8(std::string_view(p, strnlen(p, limit)));
        } else {
            ReadBoundNumber(b, &texts[i]);
        }
        values[i] = texts[i].c_str();
    }

    if (!BeginStatement(*login)) return FailFromServer(cda, login, nullptr);
    if (cursor->prepared_name.empty()) {
        const int rc = Prepare(cda, *login, *cursor);
        if (rc != 0) {
            EndStatement(*login, false);
            return rc;
        }
    }
    PGresult* r = PQexecPrepared(login->connection, cursor->prepared_name.c_str(),
                                 static_cast<int>(count), values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    EndStatement(*login, ok);
    if (!ok) {
        const int rc = FailFromServer(cda, login, r);
        PQclear(r);
        return rc;
    }
    for (const Bind& b : cursor->binds) {
        if (b.column_code != nullptr) *b.column_code = 0;
    }
    if (status == PGRES_TUPLES_OK) {
        cursor->result = r;
    } else {
        SetRowsProcessed(cda, CommandRows(r));
        PQclear(r);
    }
    return SetReturnCode(cda, 0);
}

VTL_OCI_EXPORT int ofetch(unsigned char* cda) {
    if (cda == nullptr) return kOtherFailure;
    SetFunctionCode(cda, kFunctionFetch);
    Cursor* cursor = CursorOf(cda);
    Login* login = cursor != nullptr ? LoginOfCursor(*cursor) : nullptr;
    if (login == nullptr) return SetReturnCode(cda, kOtherFailure);
    if (cursor->result == nullptr) return Fail(cda, login, kOtherFailure, "fetch without a query executed");
    if (cursor->next_row >= PQntuples(cursor->result)) return SetReturnCode(cda, kNoMoreData);
    const int row = cursor->next_row++;
    const int columns = PQnfields(cursor->result);
    std::uint16_t rc = 0;
    for (std::size_t i = 0; i < cursor->defines.size(); ++i) {
        const Define& d = cursor->defines[i];
        if (d.buffer == nullptr) continue;
        const int column = static_cast<int>(i);
        if (column >= columns) {
            return Fail(cda, login, kOtherFailure,
                        "column " + std::to_string(column + 1) + " is not in the query's result");
        }
        if (d.column_code != nullptr) *d.column_code = 0;
        if (PQgetisnull(cursor->result, row, column)) {
            ClearDefined(d);
            if (d.length != nullptr) *d.length = 0;
            if (d.indicator != nullptr) {
                *d.indicator = -1;
            } else {
                if (d.column_code != nullptr) *d.column_code = kNullFetched;
                rc = kNullFetched;
            }
            continue;
        }
        const std::string_view raw(PQgetvalue(cursor->result, row, column),
                                   static_cast<std::size_t>(PQgetlength(cursor->result, row, column)));
        if (d.indicator != nullptr) *d.indicator = 0;
        if (d.type == kTypeString) {
            // Text longer than the buffer is cut to it; the indicator gives the whole length.
            const std::string text = Utf8ToCp1252(raw);
            const std::size_t room = static_cast<std::size_t>(d.buffer_length - 1);
            const std::size_t n = std::min(text.size(), room);
            std::memcpy(d.buffer, text.data(), n);
            d.buffer[n] = 0;
            if (d.length != nullptr) *d.length = static_cast<std::uint16_t>(n);
            if (n < text.size()) {
                if (d.indicator != nullptr) *d.indicator = static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 32767));
                if (d.column_code != nullptr) *d.column_code = 1406;
            }
        } else {
            if (!StoreNumber(d, raw)) {
                return Fail(cda, login, kOutOfRange,
                            "value " + std::string(raw.substr(0, 64)) + " of column " +
                                std::to_string(column + 1) + " does not fit the defined type");
            }
            if (d.length != nullptr) *d.length = static_cast<std::uint16_t>(d.buffer_length);
        }
    }
    SetRowsProcessed(cda, ReadU32(cda, kRowsProcessedOffset) + 1);
    return SetReturnCode(cda, rc);
}
