// The forward-only recordset of a query: one statement on a reader connection, stepped as the
// caller moves. The reader's snapshot is taken at the first step, after the open batch was
// committed, so the query sees every row written before it and none half written.

#include "platform/dao/database_core.h"
#include "platform/dao/recordset.h"
#include "platform/strings/cp1252.h"

namespace platform::dao {

using strings::Cp1252ToUtf8;
using strings::Utf8ToCp1252;

namespace {

constexpr char kSource[] = "DAO.Recordset";

class ForwardRecordset : public Recordset {
public:
    explicit ForwardRecordset(std::shared_ptr<DatabaseCore> core) : core_(std::move(core)) {}
    ~ForwardRecordset() override { Close(); }

    HRESULT Init(const std::string& sql, const std::vector<Variant>& values);

    int Type() const override { return kOpenForwardOnly; }
    HRESULT Close() override;
    HRESULT MoveFirst() override;
    HRESULT MoveNext() override;
    HRESULT MovePrevious() override { return Unsupported(); }
    HRESULT MoveLast() override;
    HRESULT PutIndex(const std::string&) override { return Unsupported(); }
    HRESULT GetPercentPosition(float*) override { return Unsupported(); }
    HRESULT Seek(const std::string&, const std::vector<Variant>&) override { return Unsupported(); }
    HRESULT AddNew() override { return ReadOnly(); }
    HRESULT Edit() override { return ReadOnly(); }
    HRESULT Update(int, bool) override { return ReadOnly(); }
    HRESULT Delete() override { return ReadOnly(); }

private:
    HRESULT Unsupported() const {
        if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
        return Fail(kNotSupported, kSource);
    }
    HRESULT ReadOnly() const {
        if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
        return Fail(kReadOnly, kSource);
    }
    // Steps once: the next row becomes current, or the end is reached.
    HRESULT Advance();

    std::shared_ptr<DatabaseCore> core_;
    std::unique_ptr<Connection> reader_;
    Statement stmt_;
    std::size_t position_ = 0;  // rows stepped past the first
    bool done_ = false;         // the statement has given its last row
};

HRESULT ForwardRecordset::Init(const std::string& sql, const std::vector<Variant>& values) {
    if (HRESULT hr = core_->AcquireReader(&reader_, kSource); hr != kOk) return hr;
    const int rc = reader_->Prepare(Cp1252ToUtf8(sql), &stmt_);
    if (rc != SQLITE_OK || !stmt_) {
        return rc != SQLITE_OK ? SqliteFailure(rc, *reader_, kSource)
                               : Fail(kSyntaxError, kSource, "The query text holds no statement.");
    }
    if (sqlite3_bind_parameter_count(stmt_.get()) > static_cast<int>(values.size())) {
        return Fail(kTooFewParameters, kSource,
                    "Too few parameters. Expected " +
                        std::to_string(sqlite3_bind_parameter_count(stmt_.get())) + ".");
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        stmt_.BindValue(static_cast<int>(i + 1), values[i]);
    }
    std::vector<ColumnInfo> columns;
    const int n = sqlite3_column_count(stmt_.get());
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        c.name = Utf8ToCp1252(sqlite3_column_name(stmt_.get(), i));
        ParseDeclaredType(sqlite3_column_decltype(stmt_.get(), i), &c.type, &c.size);
        columns.push_back(std::move(c));
    }
    SetColumns(std::move(columns));
    const HRESULT hr = Advance();
    position_ = 0;
    bof_ = eof_;
    return hr;
}

HRESULT ForwardRecordset::Advance() {
    // Stepping a finished statement would run it again.
    const int rc = done_ ? SQLITE_DONE : sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) {
        for (std::size_t i = 0; i < row_->columns.size(); ++i) {
            row_->current[i] = DecodeColumn(stmt_.get(), static_cast<int>(i), row_->columns[i].type);
        }
        row_->has_current = true;
        eof_ = false;
        ++position_;
        return kOk;
    }
    row_->has_current = false;
    eof_ = true;
    done_ = true;
    if (rc == SQLITE_DONE) return kOk;
    return SqliteFailure(rc, *reader_, kSource);
}

HRESULT ForwardRecordset::Close() {
    if (row_->closed) return kOk;
    row_->closed = true;
    stmt_.Finalize();
    if (reader_) core_->ReleaseReader(std::move(reader_));
    return kOk;
}

HRESULT ForwardRecordset::MoveFirst() {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (position_ != 0) return Fail(kNotSupported, kSource);
    return row_->has_current ? kOk : Fail(kNoCurrentRecord, kSource);
}

HRESULT ForwardRecordset::MoveNext() {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (eof_) return Fail(kNoCurrentRecord, kSource);
    return Advance();
}

HRESULT ForwardRecordset::MoveLast() {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (eof_) return Fail(kNoCurrentRecord, kSource);
    // Keep the last row read: step on until the end, then restore it.
    std::vector<Variant> last = row_->current;
    for (;;) {
        if (HRESULT hr = Advance(); hr != kOk) return hr;
        if (eof_) break;
        last = row_->current;
    }
    row_->current = std::move(last);
    row_->has_current = true;
    eof_ = false;
    return kOk;
}

}  // namespace

HRESULT OpenQueryRecordset(const std::shared_ptr<DatabaseCore>& core, const std::string& sql,
                           const std::vector<Variant>& values, std::shared_ptr<Recordset>* out) {
    auto rs = std::make_shared<ForwardRecordset>(core);
    if (HRESULT hr = rs->Init(sql, values); hr != kOk) return hr;
    ClearErrorInfo();
    *out = std::move(rs);
    return kOk;
}

}  // namespace platform::dao
