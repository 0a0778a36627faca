// Table recordsets (index, Seek, moves, AddNew, Edit, Update, Delete), forward-only queries,
// and values that keep their column's type.

#include <gtest/gtest.h>

#include "tests/platform/dao/dao_test_support.h"

using namespace platform::dao;
using dao_test::TempDir;

namespace {

class DaoRecordset : public ::testing::Test {
protected:
    void SetUp() override { db_ = dao_test::MakePeopleDatabase(engine_, dir_.File("VTLDBASE.MDB")); }

    std::shared_ptr<Recordset> OpenTable(int options = 1, int lock = kLockPessimistic) {
        std::shared_ptr<Recordset> rs;
        EXPECT_EQ(db_->OpenRecordset("People", kOpenTable, options, lock, &rs), kOk);
        return rs;
    }
    static Variant Value(Recordset& rs, int ordinal) {
        std::shared_ptr<Fields> fields;
        EXPECT_EQ(rs.GetFields(&fields), kOk);
        std::shared_ptr<Field> f;
        EXPECT_EQ(fields->Item(Variant::I4(ordinal), &f), kOk);
        Variant v;
        EXPECT_EQ(f->GetValue(&v), kOk);
        return v;
    }
    static HRESULT Put(Recordset& rs, int ordinal, const Variant& v) {
        std::shared_ptr<Fields> fields;
        rs.GetFields(&fields);
        std::shared_ptr<Field> f;
        fields->Item(Variant::I4(ordinal), &f);
        return f->PutValue(v);
    }
    // The IDs of a forward-only run of the stored query.
    std::vector<int> PeopleByAge(const Variant& low, const Variant& high) {
        std::shared_ptr<QueryDef> q;
        EXPECT_EQ(db_->OpenQueryDef("PeopleByAge", &q), kOk);
        std::shared_ptr<Parameters> params;
        q->GetParameters(&params);
        std::shared_ptr<Parameter> p;
        EXPECT_EQ(params->Item(Variant::Text("Low"), &p), kOk);
        EXPECT_EQ(p->PutValue(low), kOk);
        EXPECT_EQ(params->Item(Variant::Text("HIGH"), &p), kOk);
        EXPECT_EQ(p->PutValue(high), kOk);
        std::shared_ptr<Recordset> rs;
        EXPECT_EQ(q->OpenRecordset(kOpenForwardOnly, 0, kLockReadOnly, &rs), kOk);
        std::vector<int> ids;
        bool eof = true;
        while (rs && rs->IsEOF(&eof) == kOk && !eof) {
            ids.push_back(Value(*rs, 0).AsInt());
            EXPECT_EQ(rs->MoveNext(), kOk);
        }
        return ids;
    }

    TempDir dir_;
    Engine engine_;
    std::shared_ptr<Database> db_;
};

TEST_F(DaoRecordset, SeekOnTheIdIndexAndMoveInIndexOrder) {
    auto rs = OpenTable();
    for (int id : {3, 1, 7, 5}) dao_test::AddPerson(*rs, id, "p" + std::to_string(id), 20 + id);
    ASSERT_EQ(rs->PutIndex("id"), kOk);
    bool no_match = true;
    ASSERT_EQ(rs->Seek("=", {Variant::I4(5)}), kOk);
    ASSERT_EQ(rs->NoMatch(&no_match), kOk);
    EXPECT_FALSE(no_match);
    EXPECT_EQ(Value(*rs, 1), Variant::Text("p5"));
    ASSERT_EQ(rs->MoveNext(), kOk);
    EXPECT_EQ(Value(*rs, 0), Variant::I4(7));

    ASSERT_EQ(rs->Seek("=", {Variant::I4(4)}), kOk);
    rs->NoMatch(&no_match);
    EXPECT_TRUE(no_match);
    std::shared_ptr<Fields> fields;
    rs->GetFields(&fields);
    std::shared_ptr<Field> f;
    fields->Item(Variant::I4(0), &f);
    Variant v;
    EXPECT_EQ(f->GetValue(&v), kNoCurrentRecord);
    EXPECT_EQ(rs->MoveNext(), kNoCurrentRecord);

    ASSERT_EQ(rs->Seek(">=", {Variant::I4(4)}), kOk);
    EXPECT_EQ(Value(*rs, 0), Variant::I4(5));
    ASSERT_EQ(rs->Seek("<", {Variant::I4(4)}), kOk);
    EXPECT_EQ(Value(*rs, 0), Variant::I4(3));

    ASSERT_EQ(rs->MoveLast(), kOk);
    EXPECT_EQ(Value(*rs, 0), Variant::I4(7));
    std::vector<int> backwards;
    bool bof = false;
    while (rs->IsBOF(&bof) == kOk && !bof) {
        backwards.push_back(Value(*rs, 0).AsInt());
        ASSERT_EQ(rs->MovePrevious(), kOk);
    }
    EXPECT_EQ(backwards, (std::vector<int>{7, 5, 3, 1}));
}

TEST_F(DaoRecordset, WithoutIndexRowsComeInStoredOrder) {
    auto rs = OpenTable();
    for (int id : {3, 1, 2}) dao_test::AddPerson(*rs, id, "x", 1);
    EXPECT_EQ(rs->Seek("=", {Variant::I4(1)}), kNoCurrentIndex);
    ASSERT_EQ(rs->MoveFirst(), kOk);
    std::vector<int> ids;
    bool eof = false;
    while (rs->IsEOF(&eof) == kOk && !eof) {
        ids.push_back(Value(*rs, 0).AsInt());
        ASSERT_EQ(rs->MoveNext(), kOk);
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(rs->MoveNext(), kNoCurrentRecord);
}

TEST_F(DaoRecordset, EditUpdateCancelAndDelete) {
    auto rs = OpenTable();
    for (int id : {1, 2, 3}) dao_test::AddPerson(*rs, id, "p" + std::to_string(id), 40);
    ASSERT_EQ(rs->PutIndex("ID"), kOk);
    ASSERT_EQ(rs->Seek("=", {Variant::I4(2)}), kOk);
    ASSERT_EQ(rs->Edit(), kOk);
    ASSERT_EQ(Put(*rs, 1, Variant::Text("bob")), kOk);
    EXPECT_EQ(Value(*rs, 1), Variant::Text("bob"));  // the edit buffer
    ASSERT_EQ(rs->Update(kUpdateRegular, false), kOk);
    EXPECT_EQ(Value(*rs, 1), Variant::Text("bob"));

    ASSERT_EQ(rs->Edit(), kOk);
    ASSERT_EQ(Put(*rs, 1, Variant::Text("never")), kOk);
    ASSERT_EQ(rs->CancelUpdate(kUpdateRegular), kOk);
    EXPECT_EQ(rs->Update(), kUpdateWithoutEdit);
    EXPECT_EQ(Put(*rs, 1, Variant::Text("x")), kUpdateWithoutEdit);
    ASSERT_EQ(rs->Seek("=", {Variant::I4(2)}), kOk);
    EXPECT_EQ(Value(*rs, 1), Variant::Text("bob"));

    ASSERT_EQ(rs->Delete(), kOk);
    EXPECT_EQ(rs->Delete(), kRecordDeleted);
    ASSERT_EQ(rs->MoveNext(), kOk);
    EXPECT_EQ(Value(*rs, 0), Variant::I4(3));

    // Emptying the table the way the database tools do: first row, delete, again, until 3021.
    HRESULT hr;
    int deleted = 0;
    while ((hr = rs->MoveFirst()) == kOk) {
        ASSERT_EQ(rs->Delete(), kOk);
        ++deleted;
    }
    EXPECT_EQ(hr, kNoCurrentRecord);
    EXPECT_EQ(static_cast<std::uint32_t>(kNoCurrentRecord), 0x800A0BCDu);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(rs->Delete(), kNoCurrentRecord);
    EXPECT_EQ(rs->Edit(), kNoCurrentRecord);
    EXPECT_EQ(rs->MoveLast(), kNoCurrentRecord);
}

TEST_F(DaoRecordset, DuplicateIdInAUniqueIndexIsRefused) {
    auto rs = OpenTable();
    dao_test::AddPerson(*rs, 1, "a", 1);
    ASSERT_EQ(rs->AddNew(), kOk);
    ASSERT_EQ(Put(*rs, 0, Variant::I4(1)), kOk);
    EXPECT_EQ(rs->Update(), kDuplicateKey);
    EXPECT_EQ(rs->CancelUpdate(), kOk);
}

TEST_F(DaoRecordset, ValuesCarryTheirColumnsType) {
    auto rs = OpenTable();
    ASSERT_EQ(rs->AddNew(), kOk);
    // A machine number 65535 in an Integer column is the 16-bit value -1; 10.0.0.200 with its
    // first octet lowest is the Long 0xC800000A, a negative number.
    ASSERT_EQ(Put(*rs, 0, Variant::I4(static_cast<std::int32_t>(0xC800000Au))), kOk);
    ASSERT_EQ(Put(*rs, 2, Variant::I4(65535)), kOk);
    ASSERT_EQ(Put(*rs, 1, Variant::Text("caf\xE9 \x80 \xFF")), kOk);
    ASSERT_EQ(rs->Update(), kOk);
    ASSERT_EQ(rs->MoveFirst(), kOk);
    EXPECT_EQ(Value(*rs, 0), Variant::I4(static_cast<std::int32_t>(0xC800000Au)));
    EXPECT_EQ(Value(*rs, 2), Variant::I2(-1));
    EXPECT_EQ(Value(*rs, 1), Variant::Text("caf\xE9 \x80 \xFF"));

    ASSERT_EQ(rs->Edit(), kOk);
    EXPECT_EQ(Put(*rs, 1, Variant::Text(std::string(41, 'x'))), kFieldTooSmall);
    EXPECT_EQ(Put(*rs, 2, Variant::Text("twelve")), kTypeConversion);
    ASSERT_EQ(Put(*rs, 2, Variant::Text("12")), kOk);
    ASSERT_EQ(Put(*rs, 1, Variant::Null()), kOk);
    ASSERT_EQ(rs->Update(), kOk);
    EXPECT_EQ(Value(*rs, 2), Variant::I2(12));
    EXPECT_TRUE(Value(*rs, 1).IsNull());
}

TEST_F(DaoRecordset, SignedParametersMatchStoredValues) {
    auto rs = OpenTable();
    dao_test::AddPerson(*rs, 1, "a", -1);  // an Integer written 65535 is stored as -1
    dao_test::AddPerson(*rs, 2, "b", 5);
    dao_test::AddPerson(*rs, 3, "c", 300);
    EXPECT_EQ(PeopleByAge(Variant::I4(65535), Variant::I4(-1)), (std::vector<int>{1}));
    EXPECT_EQ(PeopleByAge(Variant::I2(-1), Variant::I4(5)), (std::vector<int>{1, 2}));
    EXPECT_EQ(PeopleByAge(Variant::Text("0"), Variant::I4(1000)), (std::vector<int>{2, 3}));
}

TEST_F(DaoRecordset, LongParameterMatchesANegativeAddress) {
    std::shared_ptr<QueryDef> q;
    ASSERT_EQ(db_->CreateQueryDef("ById", "PARAMETERS Who Long;\nSELECT * FROM People WHERE ID = [Who];", &q),
              kOk);
    auto rs = OpenTable();
    dao_test::AddPerson(*rs, static_cast<std::int32_t>(0xC800000Au), "router", 1);
    std::shared_ptr<Parameters> params;
    q->GetParameters(&params);
    std::shared_ptr<Parameter> p;
    params->Item(Variant::Text("Who"), &p);
    ASSERT_EQ(p->PutValue(Variant::I4(static_cast<std::int32_t>(0xC800000Au))), kOk);
    std::shared_ptr<Recordset> found;
    ASSERT_EQ(q->OpenRecordset(kOpenForwardOnly, 0, kLockReadOnly, &found), kOk);
    bool eof = true;
    found->IsEOF(&eof);
    ASSERT_FALSE(eof);
    EXPECT_EQ(Value(*found, 1), Variant::Text("router"));
}

TEST_F(DaoRecordset, TextComparesWithoutCase) {
    auto rs = OpenTable();
    dao_test::AddPerson(*rs, 1, "Alice", 1);
    dao_test::AddPerson(*rs, 2, "bob", 1);
    std::shared_ptr<Recordset> q;
    ASSERT_EQ(db_->OpenRecordset("SELECT ID FROM People WHERE Name = 'ALICE' OR Name = 'Bob' ORDER BY Name",
                                 kOpenForwardOnly, 0, kLockReadOnly, &q),
              kOk);
    EXPECT_EQ(Value(*q, 0), Variant::I4(1));
    ASSERT_EQ(q->MoveNext(), kOk);
    EXPECT_EQ(Value(*q, 0), Variant::I4(2));
}

TEST_F(DaoRecordset, ForwardOnlyReadsOnlyForward) {
    auto rs = OpenTable();
    for (int id : {1, 2, 3}) dao_test::AddPerson(*rs, id, "x", 1);
    std::shared_ptr<Recordset> q;
    ASSERT_EQ(db_->OpenRecordset("People", kOpenForwardOnly, 0, kLockReadOnly, &q), kOk);
    EXPECT_EQ(q->MoveFirst(), kOk);
    EXPECT_EQ(q->AddNew(), kReadOnly);
    EXPECT_EQ(q->Seek("=", {Variant::I4(1)}), kNotSupported);
    ASSERT_EQ(q->MoveLast(), kOk);
    EXPECT_EQ(Value(*q, 0), Variant::I4(3));
    EXPECT_EQ(q->MoveFirst(), kNotSupported);
    ASSERT_EQ(q->MoveNext(), kOk);
    bool eof = false;
    q->IsEOF(&eof);
    EXPECT_TRUE(eof);
    EXPECT_EQ(q->MoveNext(), kNoCurrentRecord);

    std::shared_ptr<Recordset> empty;
    ASSERT_EQ(db_->OpenRecordset("SELECT * FROM People WHERE ID > 10", kOpenForwardOnly, 0,
                                 kLockReadOnly, &empty),
              kOk);
    bool bof = false;
    empty->IsBOF(&bof);
    empty->IsEOF(&eof);
    EXPECT_TRUE(bof && eof);
    EXPECT_EQ(empty->MoveFirst(), kNoCurrentRecord);
}

TEST_F(DaoRecordset, AppendOnlyOnAReadOnlyDatabaseOpensAndRefusesAddNew) {
    auto rs = OpenTable();
    dao_test::AddPerson(*rs, 1, "a", 1);
    db_->Close();
    std::shared_ptr<Database> ro;
    ASSERT_EQ(engine_.OpenDatabase(dir_.File("VTLDBASE.MDB"), false, true, "", &ro), kOk);
    std::shared_ptr<Recordset> append;
    ASSERT_EQ(ro->OpenRecordset("People", kOpenTable, kDenyWrite | kAppendOnly, kLockPessimistic,
                                &append),
              kOk);
    bool eof = false;
    append->IsEOF(&eof);
    EXPECT_TRUE(eof);  // an append-only recordset shows no rows
    EXPECT_EQ(append->AddNew(), kReadOnly);
    std::shared_ptr<Recordset> table;
    ASSERT_EQ(ro->OpenRecordset("People", kOpenTable, 0, kLockPessimistic, &table), kOk);
    EXPECT_EQ(Value(*table, 1), Variant::Text("a"));
    EXPECT_EQ(table->Edit(), kReadOnly);
    EXPECT_EQ(table->Delete(), kReadOnly);
}

TEST_F(DaoRecordset, UnsupportedArgumentsAreRefused) {
    std::shared_ptr<Recordset> rs;
    EXPECT_EQ(db_->OpenRecordset("People", 2, 0, 0, &rs), kInvalidArgument);
    EXPECT_EQ(db_->OpenRecordset("People", kOpenTable, 64, 0, &rs), kInvalidArgument);
    EXPECT_EQ(db_->OpenRecordset("People", kOpenTable, 0, 7, &rs), kInvalidArgument);
    auto table = OpenTable();
    EXPECT_EQ(table->PutIndex("Name"), kItemNotFound);
}

}  // namespace

namespace {

float Percent(Recordset& rs) {
    float p = -1.0f;
    EXPECT_EQ(rs.GetPercentPosition(&p), kOk);
    return p;
}

TEST_F(DaoRecordset, PercentPositionFollowsTheRecordsetsOrder) {
    auto rs = OpenTable();
    EXPECT_EQ(Percent(*rs), 0.0f);  // an empty table
    for (int id : {4, 1, 3, 2}) dao_test::AddPerson(*rs, id, "p", 1);

    // Stored order: 4 1 3 2, then past the end.
    ASSERT_EQ(rs->MoveFirst(), kOk);
    std::vector<float> walk;
    bool eof = false;
    while (rs->IsEOF(&eof) == kOk && !eof) {
        walk.push_back(Percent(*rs));
        ASSERT_EQ(rs->MoveNext(), kOk);
    }
    walk.push_back(Percent(*rs));
    EXPECT_EQ(walk, (std::vector<float>{0.0f, 25.0f, 50.0f, 75.0f, 100.0f}));

    // The index's order, also when reached by a seek or from the end.
    ASSERT_EQ(rs->PutIndex("ID"), kOk);
    ASSERT_EQ(rs->Seek("=", {Variant::I4(3)}), kOk);
    EXPECT_EQ(Percent(*rs), 50.0f);
    ASSERT_EQ(rs->MoveLast(), kOk);
    EXPECT_EQ(Percent(*rs), 75.0f);
    ASSERT_EQ(rs->MovePrevious(), kOk);
    EXPECT_EQ(Percent(*rs), 50.0f);

    // A deleted row's place passes to the row after it.
    ASSERT_EQ(rs->MoveFirst(), kOk);
    ASSERT_EQ(rs->Delete(), kOk);
    ASSERT_EQ(rs->MoveNext(), kOk);
    EXPECT_EQ(Value(*rs, 0), Variant::I4(2));
    EXPECT_FLOAT_EQ(Percent(*rs), 0.0f);
    ASSERT_EQ(rs->MoveNext(), kOk);
    EXPECT_FLOAT_EQ(Percent(*rs), 100.0f / 3.0f);
}

TEST_F(DaoRecordset, PercentPositionIsATableRecordsetsOnly) {
    std::shared_ptr<Recordset> rs;
    ASSERT_EQ(db_->OpenRecordset("People", kOpenForwardOnly, 0, kLockReadOnly, &rs), kOk);
    float p = 0.0f;
    EXPECT_EQ(rs->GetPercentPosition(&p), kNotSupported);
    ASSERT_EQ(rs->Close(), kOk);
    EXPECT_EQ(OpenTable()->GetPercentPosition(&p), kOk);
}

}  // namespace
