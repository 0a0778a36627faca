// Database files, table definitions, fields, indexes and query definitions.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/dao/dao_test_support.h"

using namespace platform::dao;
using dao_test::TempDir;

namespace {

const Variant kMissing = Variant::Error(kParamNotFound);

class DaoDatabase : public ::testing::Test {
protected:
    std::shared_ptr<Database> Open(bool read_only = false) {
        std::shared_ptr<Database> db;
        EXPECT_EQ(engine_.OpenDatabase(file_, false, read_only, "", &db), kOk);
        return db;
    }
    std::shared_ptr<TableDef> Table(Database& db, const std::string& name) {
        std::shared_ptr<TableDefs> defs;
        EXPECT_EQ(db.GetTableDefs(&defs), kOk);
        std::shared_ptr<TableDef> t;
        EXPECT_EQ(defs->Item(name, &t), kOk);
        return t;
    }

    TempDir dir_;
    std::string file_ = dir_.File("VTLDBASE.MDB");
    Engine engine_;
};

TEST_F(DaoDatabase, OpenNeverCreatesAndCreateNeverOverwrites) {
    std::shared_ptr<Database> db;
    EXPECT_EQ(engine_.OpenDatabase(file_, false, false, "", &db), kFileNotFound);
    EXPECT_EQ(static_cast<std::uint32_t>(kFileNotFound), 0x800A0BD0u);
    EXPECT_EQ(engine_.OpenDatabase(file_, false, true, "", &db), kFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(file_));
    auto info = TakeErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_NE(info->description.find("VTLDBASE.MDB"), std::string::npos);

    ASSERT_EQ(engine_.CreateDatabase(file_, ";LANGID=0x0409;CP=1252;COUNTRY=0", kMissing, &db), kOk);
    db->Close();
    EXPECT_EQ(engine_.CreateDatabase(file_, "", kMissing, &db), kDatabaseExists);
    EXPECT_EQ(engine_.OpenDatabase(file_, false, false, "", &db), kOk);
    db->Close();
    // Names are found without case, as the system's other files are.
    EXPECT_EQ(engine_.OpenDatabase(dir_.File("vtldbase.mdb"), false, true, "", &db), kOk);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("vtldbase.mdb")));
}

TEST_F(DaoDatabase, ForeignFileIsNotADatabase) {
    std::ofstream(file_) << "VTLRDBMF ver-04 this is the statistics file, not a database....";
    std::shared_ptr<Database> db;
    EXPECT_EQ(engine_.OpenDatabase(file_, false, true, "", &db), kBadFormat);
}

TEST_F(DaoDatabase, ExclusiveOpenKeepsOthersOut) {
    dao_test::MakePeopleDatabase(engine_, file_)->Close();
    std::shared_ptr<Database> first, second;
    ASSERT_EQ(engine_.OpenDatabase(file_, true, false, "", &first), kOk);
    EXPECT_EQ(engine_.OpenDatabase(file_, false, true, "", &second), kFileInUse);
    first->Close();
    ASSERT_EQ(engine_.OpenDatabase(file_, false, false, "", &first), kOk);
    EXPECT_EQ(engine_.OpenDatabase(file_, true, false, "", &second), kFileInUse);
    EXPECT_EQ(engine_.OpenDatabase(file_, false, true, "", &second), kOk);
}

TEST_F(DaoDatabase, SecondOpenFindsTablesIndexesAndQueries) {
    dao_test::MakePeopleDatabase(engine_, file_)->Close();
    auto db = Open();
    auto table = Table(*db, "people");
    EXPECT_EQ(table->Name(), "People");
    std::shared_ptr<Fields> fields;
    table->GetFields(&fields);
    ASSERT_EQ(fields->Count(), 3);
    std::shared_ptr<Field> f;
    ASSERT_EQ(fields->Item(Variant::Text("NAME"), &f), kOk);
    EXPECT_EQ(f->Type(), kDbText);
    EXPECT_EQ(f->Size(), 40);
    ASSERT_EQ(fields->Item(Variant::I2(2), &f), kOk);
    EXPECT_EQ(f->Name(), "Age");
    EXPECT_EQ(f->Type(), kDbInteger);
    std::shared_ptr<Indexes> indexes;
    table->GetIndexes(&indexes);
    std::shared_ptr<Index> index;
    ASSERT_EQ(indexes->Item(Variant::Text("ID"), &index), kOk);
    EXPECT_TRUE(index->Unique());

    std::shared_ptr<QueryDef> q;
    ASSERT_EQ(db->OpenQueryDef("peoplebyage", &q), kOk);
    EXPECT_EQ(q->Name(), "PeopleByAge");
    std::shared_ptr<Parameters> params;
    q->GetParameters(&params);
    EXPECT_EQ(params->Count(), 2);
}

TEST_F(DaoDatabase, MissingThingsGiveTheirOwnCodes) {
    auto db = dao_test::MakePeopleDatabase(engine_, file_);
    std::shared_ptr<TableDefs> defs;
    db->GetTableDefs(&defs);
    std::shared_ptr<TableDef> t;
    EXPECT_EQ(defs->Item("AccessLog", &t), kItemNotFound);
    EXPECT_EQ(static_cast<std::uint32_t>(kItemNotFound), 0x800A0CC1u);
    std::shared_ptr<Recordset> rs;
    EXPECT_EQ(db->OpenRecordset("AccessLog", kOpenTable, 9, kLockPessimistic, &rs), kItemNotFound);
    EXPECT_EQ(db->OpenRecordset("AccessLog", kOpenForwardOnly, 0, kLockReadOnly, &rs),
              kItemNotFound);
    std::shared_ptr<QueryDef> q;
    EXPECT_EQ(db->OpenQueryDef("QueryAccessLog", &q), kObjectNotFound);
    EXPECT_EQ(static_cast<std::uint32_t>(kObjectNotFound), 0x800A0BC3u);
    std::shared_ptr<Fields> fields;
    Table(*db, "People")->GetFields(&fields);
    std::shared_ptr<Field> f;
    EXPECT_EQ(fields->Item(Variant::Text("Subject"), &f), kItemNotFound);
    EXPECT_EQ(fields->Item(Variant::I4(3), &f), kItemNotFound);
    std::shared_ptr<Parameters> params;
    ASSERT_EQ(db->OpenQueryDef("PeopleByAge", &q), kOk);
    q->GetParameters(&params);
    std::shared_ptr<Parameter> p;
    EXPECT_EQ(params->Item(Variant::Text("Machine"), &p), kItemNotFound);
}

TEST_F(DaoDatabase, AddedColumnReadsNullInEarlierRows) {
    auto db = dao_test::MakePeopleDatabase(engine_, file_);
    std::shared_ptr<Recordset> rs;
    ASSERT_EQ(db->OpenRecordset("People", kOpenTable, 0, kLockPessimistic, &rs), kOk);
    dao_test::AddPerson(*rs, 1, "ann", 30);

    auto table = Table(*db, "People");
    std::shared_ptr<Fields> fields;
    table->GetFields(&fields);
    std::shared_ptr<Field> source;
    ASSERT_EQ(table->CreateField("Source", kDbInteger, kMissing, &source), kOk);
    ASSERT_EQ(fields->Append(source), kOk);
    EXPECT_EQ(fields->Append(source), kFieldExists);

    std::shared_ptr<Recordset> after;
    ASSERT_EQ(db->OpenRecordset("People", kOpenTable, 0, kLockPessimistic, &after), kOk);
    std::shared_ptr<Fields> values;
    after->GetFields(&values);
    ASSERT_EQ(values->Count(), 4);
    std::shared_ptr<Field> v;
    values->Item(Variant::I4(3), &v);
    Variant got;
    ASSERT_EQ(v->GetValue(&got), kOk);
    EXPECT_TRUE(got.IsNull());
    // The recordset opened before keeps the columns it had.
    rs->GetFields(&values);
    EXPECT_EQ(values->Count(), 3);
}

TEST_F(DaoDatabase, AllowZeroLengthIsKeptPerField) {
    auto db = dao_test::MakePeopleDatabase(engine_, file_);
    std::shared_ptr<Fields> fields;
    Table(*db, "People")->GetFields(&fields);
    std::shared_ptr<Field> name;
    fields->Item(Variant::Text("Name"), &name);
    bool allow = true;
    ASSERT_EQ(name->GetAllowZeroLength(&allow), kOk);
    EXPECT_FALSE(allow);
    ASSERT_EQ(name->PutAllowZeroLength(true), kOk);
    std::shared_ptr<Field> age;
    fields->Item(Variant::Text("Age"), &age);
    EXPECT_EQ(age->PutAllowZeroLength(true), kInvalidOperation);

    Table(*db, "People")->GetFields(&fields);
    fields->Item(Variant::Text("Name"), &name);
    ASSERT_EQ(name->GetAllowZeroLength(&allow), kOk);
    EXPECT_TRUE(allow);
}

TEST_F(DaoDatabase, TableDefinitionsAreCheckedBeforeTheyAreMade) {
    auto db = dao_test::MakePeopleDatabase(engine_, file_);
    std::shared_ptr<TableDefs> defs;
    db->GetTableDefs(&defs);
    std::shared_ptr<TableDef> t;
    ASSERT_EQ(db->CreateTableDef("Empty", 0, "", "", &t), kOk);
    EXPECT_EQ(defs->Append(t), kNoFields);
    std::shared_ptr<Field> f;
    EXPECT_EQ(t->CreateField("Wide", kDbText, Variant::I4(256), &f), kInvalidArgument);
    EXPECT_EQ(t->CreateField("Real", 7, kMissing, &f), kInvalidArgument);
    // Of the field attributes only "updatable" is taken: every column of the file is.
    EXPECT_EQ(t->CreateField("Subject", kDbText, Variant::I4(255), kDbUpdatableField, &f), kOk);
    EXPECT_EQ(f->Size(), 255);
    EXPECT_EQ(t->CreateField("Fixed", kDbText, Variant::I4(8), 1, &f), kInvalidArgument);
    ASSERT_EQ(db->CreateTableDef("People", 0, "", "", &t), kOk);
    std::shared_ptr<Fields> fields;
    t->GetFields(&fields);
    ASSERT_EQ(t->CreateField("ID", kDbLong, kMissing, &f), kOk);
    ASSERT_EQ(fields->Append(f), kOk);
    EXPECT_EQ(defs->Append(t), kTableExists);
}

TEST_F(DaoDatabase, QueryDefinitionsAreStoredAndReplaced) {
    auto db = dao_test::MakePeopleDatabase(engine_, file_);
    std::shared_ptr<QueryDef> q;
    EXPECT_EQ(db->CreateQueryDef("PeopleByAge", "SELECT * FROM People", &q), kObjectExists);
    ASSERT_EQ(db->OpenQueryDef("PeopleByAge", &q), kOk);
    ASSERT_EQ(q->PutSQL("PARAMETERS Who Text;\nSELECT * FROM People WHERE Name = [Who];"), kOk);
    db->Close();

    auto again = Open(true);
    ASSERT_EQ(again->OpenQueryDef("PeopleByAge", &q), kOk);
    std::string sql;
    q->GetSQL(&sql);
    EXPECT_EQ(sql, "PARAMETERS Who Text;\nSELECT * FROM People WHERE Name = [Who];");
    std::shared_ptr<Parameters> params;
    q->GetParameters(&params);
    ASSERT_EQ(params->Count(), 1);
    std::shared_ptr<Recordset> rs;
    EXPECT_EQ(q->OpenRecordset(kOpenForwardOnly, 0, kLockReadOnly, &rs), kTooFewParameters);
}

TEST_F(DaoDatabase, ClosedDatabaseRefusesItsObjects) {
    auto db = dao_test::MakePeopleDatabase(engine_, file_);
    std::shared_ptr<Recordset> rs;
    ASSERT_EQ(db->OpenRecordset("People", kOpenTable, 0, kLockPessimistic, &rs), kOk);
    db->Close();
    EXPECT_EQ(rs->AddNew(), kOk);  // only the buffer so far
    EXPECT_EQ(rs->Update(), kObjectInvalid);
    EXPECT_EQ(rs->MoveFirst(), kObjectInvalid);
    std::shared_ptr<TableDefs> defs;
    EXPECT_EQ(db->GetTableDefs(&defs), kObjectInvalid);
}

}  // namespace
