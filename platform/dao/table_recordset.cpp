// The table recordset. It holds no open statement between calls: the current row is known by
// its key in the current index (the index columns and the rowid), and every move asks for the
// nearest row after or before that key. So rows added, changed or deleted meanwhile, by this
// recordset or any other user of the connection, never leave it on a stale cursor.

#include <map>
#include <optional>

#include "platform/dao/database_core.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/recordset.h"
#include "platform/strings/cp1252.h"

namespace platform::dao {

using strings::Cp1252ToUtf8;

namespace {

constexpr char kSource[] = "DAO.Recordset";

// One step of a move: a WHERE condition with its values, in an order.
struct Probe {
    std::string where;
    std::vector<RawValue> values;
    bool descending = false;
};

class TableRecordset : public Recordset {
public:
    TableRecordset(std::shared_ptr<DatabaseCore> core, std::string table, bool writable,
                   bool append_only)
        : core_(std::move(core)), table_(std::move(table)), writable_(writable),
          append_only_(append_only) {}
    ~TableRecordset() override { Close(); }

    HRESULT Init(std::vector<ColumnInfo> columns, std::vector<IndexInfo> indexes);

    int Type() const override { return kOpenTable; }
    HRESULT Close() override;
    HRESULT MoveFirst() override { return MoveEnd(false); }
    HRESULT MoveLast() override { return MoveEnd(true); }
    HRESULT MoveNext() override { return Step(true); }
    HRESULT MovePrevious() override { return Step(false); }
    HRESULT PutIndex(const std::string& name) override;
    HRESULT Seek(const std::string& comparison, const std::vector<Variant>& keys) override;
    HRESULT GetPercentPosition(float* percent) override;
    HRESULT AddNew() override;
    HRESULT Edit() override;
    HRESULT Update(int update_type, bool force) override;
    HRESULT Delete() override;

private:
    std::string OrderBy(bool descending) const;
    std::vector<std::string> KeyColumns() const;
    // Runs the probes in turn until one finds a row; *found tells whether one did.
    HRESULT Fetch(const std::vector<Probe>& probes, bool* found);
    HRESULT FetchByRowid(std::int64_t rowid, bool* found);
    HRESULT Prepared(const std::string& sql, Statement** out);
    HRESULT MoveEnd(bool last);
    HRESULT Step(bool forward);
    void ClearCurrent();
    HRESULT CheckWritable() const;
    // One number a query gives, with the rowid bound to ?1 when asked.
    HRESULT CountQuery(const std::string& sql, const std::int64_t* rowid, std::int64_t* out);

    std::shared_ptr<DatabaseCore> core_;
    const std::string table_;
    std::string quoted_table_;
    std::string select_;  // "SELECT rowid, <columns> FROM <table>"
    const bool writable_;
    const bool append_only_;
    std::vector<IndexInfo> indexes_;
    int index_ = -1;                  // into indexes_
    std::vector<int> key_columns_;    // ordinals of the current index's columns
    std::vector<RawValue> cur_raw_;   // the current row as stored
    std::int64_t cur_rowid_ = 0;
    std::map<std::string, Statement> statements_;
    // For the percent position: the rows before the current one and the rows of the table, each
    // kept while the moves tell how it changes and counted again when unknown.
    std::optional<std::int64_t> position_;
    std::optional<std::int64_t> total_;
};

HRESULT TableRecordset::Init(std::vector<ColumnInfo> columns, std::vector<IndexInfo> indexes) {
    quoted_table_ = QuoteIdentifier(Cp1252ToUtf8(table_));
    select_ = "SELECT rowid";
    for (const ColumnInfo& c : columns) select_ += ", " + QuoteIdentifier(Cp1252ToUtf8(c.name));
    select_ += " FROM " + quoted_table_;
    SetColumns(std::move(columns));
    indexes_ = std::move(indexes);
    row_->updatable = writable_;
    if (append_only_) return kOk;
    bool found = false;
    position_ = 0;
    return Fetch({Probe{"", {}, false}}, &found);
}

HRESULT TableRecordset::Close() {
    if (row_->closed) return kOk;
    row_->closed = true;
    row_->edit = RowState::Edit::None;
    statements_.clear();
    return kOk;
}

HRESULT TableRecordset::CheckWritable() const {
    if (!writable_) {
        return Fail(kReadOnly, kSource,
                    "Cannot update '" + table_ + "'. Database or object is read-only.");
    }
    return kOk;
}

std::vector<std::string> TableRecordset::KeyColumns() const {
    std::vector<std::string> cols;
    for (int k : key_columns_) {
        cols.push_back(QuoteIdentifier(Cp1252ToUtf8(row_->columns[static_cast<std::size_t>(k)].name)));
    }
    return cols;
}

std::string TableRecordset::OrderBy(bool descending) const {
    const char* dir = descending ? " DESC" : "";
    std::string order;
    for (const std::string& c : KeyColumns()) order += c + dir + ", ";
    return order + "rowid" + dir;
}

HRESULT TableRecordset::Prepared(const std::string& sql, Statement** out) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        Statement stmt;
        const int rc = core_->writer().Prepare(sql, &stmt, true);
        if (rc != SQLITE_OK) return SqliteFailure(rc, core_->writer(), kSource);
        it = statements_.emplace(sql, std::move(stmt)).first;
    }
    *out = &it->second;
    (*out)->Reset();
    return kOk;
}

void TableRecordset::ClearCurrent() {
    row_->has_current = false;
    row_->deleted = false;
    cur_raw_.clear();
}

HRESULT TableRecordset::Fetch(const std::vector<Probe>& probes, bool* found) {
    *found = false;
    for (const Probe& p : probes) {
        std::string sql = select_;
        if (!p.where.empty()) sql += " WHERE " + p.where;
        sql += " ORDER BY " + OrderBy(p.descending) + " LIMIT 1";
        Statement* stmt = nullptr;
        if (HRESULT hr = Prepared(sql, &stmt); hr != kOk) return hr;
        for (std::size_t i = 0; i < p.values.size(); ++i) {
            stmt->BindRaw(static_cast<int>(i + 1), p.values[i]);
        }
        const int rc = sqlite3_step(stmt->get());
        if (rc == SQLITE_DONE) {
            stmt->Reset();
            continue;
        }
        if (rc != SQLITE_ROW) {
            const HRESULT hr = SqliteFailure(rc, core_->writer(), kSource);
            stmt->Reset();
            return hr;
        }
        cur_rowid_ = sqlite3_column_int64(stmt->get(), 0);
        const std::size_t n = row_->columns.size();
        cur_raw_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const int col = static_cast<int>(i + 1);
            cur_raw_[i] = stmt->ColumnRaw(col);
            row_->current[i] = DecodeColumn(stmt->get(), col, row_->columns[i].type);
        }
        stmt->Reset();
        row_->has_current = true;
        row_->deleted = false;
        bof_ = eof_ = false;
        *found = true;
        return kOk;
    }
    ClearCurrent();
    return kOk;
}

HRESULT TableRecordset::FetchByRowid(std::int64_t rowid, bool* found) {
    return Fetch({Probe{"rowid = ?1", {rowid}, false}}, found);
}

HRESULT TableRecordset::MoveEnd(bool last) {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    row_->edit = RowState::Edit::None;
    bool found = false;
    if (!append_only_) {
        if (HRESULT hr = Fetch({Probe{"", {}, last}}, &found); hr != kOk) return hr;
    }
    total_.reset();
    position_.reset();
    if (!last) position_ = 0;
    if (!found) {
        bof_ = eof_ = true;
        return Fail(kNoCurrentRecord, kSource);
    }
    return kOk;
}

HRESULT TableRecordset::Step(bool forward) {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if ((forward && eof_) || (!forward && bof_)) return Fail(kNoCurrentRecord, kSource);
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    row_->edit = RowState::Edit::None;
    bool found = false;
    // A deleted current row no longer counts: the row after it stands where it stood.
    const bool from_deleted = row_->has_current && row_->deleted;
    const bool from_outside = (forward && bof_) || (!forward && eof_);
    if ((forward && bof_) || (!forward && eof_)) {
        if (HRESULT hr = Fetch({Probe{"", {}, !forward}}, &found); hr != kOk) return hr;
    } else {
        if (cur_raw_.empty()) return Fail(kNoCurrentRecord, kSource);
        // The nearest key after (or before) the current one: the same index key with a larger
        // (smaller) rowid, then a larger (smaller) last key column with the same leading
        // columns, and so on out to the first column. NULL sorts first.
        std::vector<Probe> probes;
        const std::vector<std::string> cols = KeyColumns();
        const std::size_t n = cols.size();
        for (std::size_t depth = n + 1; depth-- > 0;) {
            std::string prefix;
            std::vector<RawValue> values;
            const std::size_t same = depth == n ? n : depth;
            for (std::size_t k = 0; k < same; ++k) {
                values.push_back(cur_raw_[static_cast<std::size_t>(key_columns_[k])]);
                prefix += cols[k] + " IS ?" + std::to_string(values.size()) + " AND ";
            }
            if (depth == n) {
                values.emplace_back(std::in_place_type<std::int64_t>, cur_rowid_);
                probes.push_back({prefix + "rowid " + (forward ? ">" : "<") + " ?" +
                                      std::to_string(values.size()),
                                  values, !forward});
                continue;
            }
            const RawValue& key = cur_raw_[static_cast<std::size_t>(key_columns_[depth])];
            const bool key_null = std::holds_alternative<std::monostate>(key);
            if (forward) {
                if (key_null) {
                    probes.push_back({prefix + cols[depth] + " IS NOT NULL", values, false});
                } else {
                    values.push_back(key);
                    probes.push_back({prefix + cols[depth] + " > ?" + std::to_string(values.size()),
                                      values, false});
                }
            } else if (!key_null) {
                auto less = values;
                less.push_back(key);
                probes.push_back({prefix + cols[depth] + " < ?" + std::to_string(less.size()),
                                  less, true});
                probes.push_back({prefix + cols[depth] + " IS NULL", values, true});
            }
        }
        if (HRESULT hr = Fetch(probes, &found); hr != kOk) return hr;
    }
    if (from_outside) {
        position_.reset();
        if (forward) position_ = 0;
    } else if (position_) {
        if (forward && !from_deleted) ++*position_;
        if (!forward) --*position_;
    }
    if (!found) {
        bof_ = !forward;
        eof_ = forward;
    }
    return kOk;
}

HRESULT TableRecordset::CountQuery(const std::string& sql, const std::int64_t* rowid,
                                   std::int64_t* out) {
    Statement* stmt = nullptr;
    if (HRESULT hr = Prepared(sql, &stmt); hr != kOk) return hr;
    if (rowid != nullptr) stmt->BindInt(1, *rowid);
    const int rc = sqlite3_step(stmt->get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const HRESULT hr = SqliteFailure(rc, core_->writer(), kSource);
        stmt->Reset();
        return hr;
    }
    *out = rc == SQLITE_ROW ? sqlite3_column_int64(stmt->get(), 0) : 0;
    stmt->Reset();
    return kOk;
}

HRESULT TableRecordset::GetPercentPosition(float* percent) {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    *percent = 0.0f;
    if (bof_ || append_only_) return kOk;
    if (eof_) {
        *percent = 100.0f;
        return kOk;
    }
    if (!row_->has_current) return kOk;
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    if (!total_) {
        std::int64_t total = 0;
        if (HRESULT hr = CountQuery("SELECT count(*) FROM " + quoted_table_, nullptr, &total);
            hr != kOk) {
            return hr;
        }
        total_ = total;
    }
    if (!position_) {
        std::int64_t before = 0;
        const std::string sql =
            index_ < 0 ? "SELECT count(*) FROM " + quoted_table_ + " WHERE rowid < ?1"
                       : "SELECT n FROM (SELECT rowid AS r, row_number() OVER (ORDER BY " +
                             OrderBy(false) + ") - 1 AS n FROM " + quoted_table_ +
                             ") WHERE r = ?1";
        if (HRESULT hr = CountQuery(sql, &cur_rowid_, &before); hr != kOk) return hr;
        position_ = before;
    }
    if (*total_ <= 0) return kOk;
    const double p = 100.0 * static_cast<double>(*position_) / static_cast<double>(*total_);
    *percent = static_cast<float>(p < 0.0 ? 0.0 : p > 100.0 ? 100.0 : p);
    return kOk;
}

HRESULT TableRecordset::PutIndex(const std::string& name) {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        if (!SameName(indexes_[i].name, name)) continue;
        std::vector<int> keys;
        for (const std::string& c : indexes_[i].columns) {
            int ordinal = -1;
            for (std::size_t k = 0; k < row_->columns.size(); ++k) {
                if (SameName(row_->columns[k].name, c)) ordinal = static_cast<int>(k);
            }
            if (ordinal < 0) return Fail(kItemNotFound, kSource);
            keys.push_back(ordinal);
        }
        index_ = static_cast<int>(i);
        key_columns_ = std::move(keys);
        return kOk;
    }
    return Fail(kItemNotFound, kSource, "'" + name + "' is not an index in table '" + table_ + "'.");
}

HRESULT TableRecordset::Seek(const std::string& comparison, const std::vector<Variant>& keys) {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (index_ < 0) return Fail(kNoCurrentIndex, kSource);
    if (keys.empty() || keys.size() > key_columns_.size()) return Fail(kInvalidArgument, kSource);
    static const char* const kComparisons[] = {"=", "<", "<=", ">=", ">"};
    bool known = false;
    for (const char* c : kComparisons) known = known || comparison == c;
    if (!known) return Fail(kInvalidArgument, kSource);

    const std::vector<std::string> cols = KeyColumns();
    std::vector<RawValue> values;
    std::string left;
    std::string right;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const ColumnInfo& col = row_->columns[static_cast<std::size_t>(key_columns_[k])];
        Variant v;
        if (ConvertTo(keys[k], VarTypeOf(col.type), &v) != kOk) {
            return Fail(kTypeConversion, kSource);
        }
        if (v.IsNull()) {
            values.emplace_back(std::monostate{});
        } else if (v.type() == VarType::Text) {
            values.emplace_back(Cp1252ToUtf8(v.AsText()));
        } else {
            values.emplace_back(static_cast<std::int64_t>(v.AsInt()));
        }
        if (k > 0) {
            left += ", ";
            right += ", ";
        }
        left += cols[k];
        right += "?" + std::to_string(k + 1);
    }
    Probe probe;
    probe.values = values;
    if (comparison == "=") {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k > 0) probe.where += " AND ";
            probe.where += cols[k] + " IS ?" + std::to_string(k + 1);
        }
    } else {
        probe.where = "(" + left + ") " + comparison + " (" + right + ")";
        probe.descending = comparison[0] == '<';
    }
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    row_->edit = RowState::Edit::None;
    bool found = false;
    if (!append_only_) {
        if (HRESULT hr = Fetch({probe}, &found); hr != kOk) return hr;
    }
    no_match_ = !found;
    position_.reset();
    if (!found) {
        ClearCurrent();
        bof_ = eof_ = false;
    }
    return kOk;
}

HRESULT TableRecordset::AddNew() {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (HRESULT hr = CheckWritable(); hr != kOk) return hr;
    row_->buffer.assign(row_->columns.size(), Variant::Null());
    row_->changed.assign(row_->columns.size(), false);
    row_->edit = RowState::Edit::Add;
    return kOk;
}

HRESULT TableRecordset::Edit() {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (HRESULT hr = CheckWritable(); hr != kOk) return hr;
    if (!row_->has_current) return Fail(kNoCurrentRecord, kSource);
    if (row_->deleted) return Fail(kRecordDeleted, kSource);
    row_->buffer = row_->current;
    row_->changed.assign(row_->columns.size(), false);
    row_->edit = RowState::Edit::Edit;
    return kOk;
}

HRESULT TableRecordset::Update(int update_type, bool /*force*/) {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (update_type != kUpdateRegular) return Fail(kInvalidArgument, kSource);
    if (row_->edit == RowState::Edit::None) return Fail(kUpdateWithoutEdit, kSource);
    if (HRESULT hr = CheckWritable(); hr != kOk) return hr;

    const bool add = row_->edit == RowState::Edit::Add;
    std::string sql;
    std::vector<std::size_t> set;
    for (std::size_t i = 0; i < row_->columns.size(); ++i) {
        if (row_->changed[i]) set.push_back(i);
    }
    if (add) {
        if (set.empty()) {
            sql = "INSERT INTO " + quoted_table_ + " DEFAULT VALUES";
        } else {
            std::string names;
            std::string params;
            for (std::size_t k = 0; k < set.size(); ++k) {
                if (k > 0) {
                    names += ", ";
                    params += ", ";
                }
                names += QuoteIdentifier(Cp1252ToUtf8(row_->columns[set[k]].name));
                params += "?" + std::to_string(k + 1);
            }
            sql = "INSERT INTO " + quoted_table_ + " (" + names + ") VALUES (" + params + ")";
        }
    } else {
        if (set.empty()) {
            row_->edit = RowState::Edit::None;
            return kOk;
        }
        sql = "UPDATE " + quoted_table_ + " SET ";
        for (std::size_t k = 0; k < set.size(); ++k) {
            if (k > 0) sql += ", ";
            sql += QuoteIdentifier(Cp1252ToUtf8(row_->columns[set[k]].name)) + " = ?" +
                   std::to_string(k + 1);
        }
        sql += " WHERE rowid = ?" + std::to_string(set.size() + 1);
    }

    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    Statement* stmt = nullptr;
    if (HRESULT hr = Prepared(sql, &stmt); hr != kOk) return hr;
    if (HRESULT hr = core_->BeginWrite(kSource); hr != kOk) return hr;
    for (std::size_t k = 0; k < set.size(); ++k) {
        stmt->BindValue(static_cast<int>(k + 1), row_->buffer[set[k]]);
    }
    if (!add) stmt->BindInt(static_cast<int>(set.size() + 1), cur_rowid_);
    const int rc = sqlite3_step(stmt->get());
    const HRESULT hr = rc == SQLITE_DONE ? kOk : SqliteFailure(rc, core_->writer(), kSource);
    stmt->Reset();
    if (hr == kOk) {
        JournalWrite write{std::move(sql), {}, std::nullopt};
        for (std::size_t k : set) write.values.push_back(row_->buffer[k]);
        if (!add) write.rowid = cur_rowid_;
        core_->Journal(std::move(write));
    }
    core_->EndWrite(hr == kOk);
    if (hr != kOk) return hr;
    row_->edit = RowState::Edit::None;
    // A changed key, or a new row in an index's order, may sort before the current row; a new
    // row in stored order comes last.
    if (!add || index_ >= 0) position_.reset();
    if (add && total_) ++*total_;
    if (!add) {
        // The edited row stays current, wherever its key now puts it.
        bool found = false;
        return FetchByRowid(cur_rowid_, &found);
    }
    return kOk;
}

HRESULT TableRecordset::Delete() {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (HRESULT hr = CheckWritable(); hr != kOk) return hr;
    if (!row_->has_current) return Fail(kNoCurrentRecord, kSource);
    if (row_->deleted) return Fail(kRecordDeleted, kSource);
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    Statement* stmt = nullptr;
    std::string sql = "DELETE FROM " + quoted_table_ + " WHERE rowid = ?1";
    if (HRESULT hr = Prepared(sql, &stmt); hr != kOk) return hr;
    if (HRESULT hr = core_->BeginWrite(kSource); hr != kOk) return hr;
    stmt->BindInt(1, cur_rowid_);
    const int rc = sqlite3_step(stmt->get());
    const HRESULT hr = rc == SQLITE_DONE ? kOk : SqliteFailure(rc, core_->writer(), kSource);
    stmt->Reset();
    if (hr == kOk) core_->Journal({std::move(sql), {}, cur_rowid_});
    core_->EndWrite(hr == kOk);
    if (hr != kOk) return hr;
    // The row stays current as deleted; moves go on from its key.
    row_->deleted = true;
    if (total_) --*total_;
    row_->edit = RowState::Edit::None;
    return kOk;
}

}  // namespace

HRESULT OpenTableRecordset(const std::shared_ptr<DatabaseCore>& core, const std::string& table,
                           int options, int lock_edit, std::shared_ptr<Recordset>* out) {
    std::string stored;
    std::vector<ColumnInfo> columns;
    std::vector<IndexInfo> indexes;
    {
        std::unique_lock<std::mutex> lk;
        if (HRESULT hr = core->Lock(&lk, kSource); hr != kOk) return hr;
        if (HRESULT hr = FindTable(core->writer(), table, &stored); hr != kOk) return hr;
        if (HRESULT hr = ReadColumns(core->writer(), stored, &columns); hr != kOk) return hr;
        if (HRESULT hr = ReadIndexes(core->writer(), stored, &indexes); hr != kOk) return hr;
    }
    const bool writable = !core->read_only() && (options & kReadOnlyOption) == 0 &&
                          lock_edit != kLockReadOnly;
    auto rs = std::make_shared<TableRecordset>(core, stored, writable,
                                               (options & kAppendOnly) != 0);
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core->Lock(&lk, kSource); hr != kOk) return hr;
    if (HRESULT hr = rs->Init(std::move(columns), std::move(indexes)); hr != kOk) return hr;
    lk.unlock();
    ClearErrorInfo();
    *out = std::move(rs);
    return kOk;
}

}  // namespace platform::dao
