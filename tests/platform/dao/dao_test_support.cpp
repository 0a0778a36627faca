#include "tests/platform/dao/dao_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/log/module_log.h"

namespace dao_test {

using namespace platform::dao;

namespace {

std::mutex g_log_mu;
std::vector<std::string>* g_log_lines = nullptr;

void CollectLine(std::string_view text) {
    std::lock_guard<std::mutex> lk(g_log_mu);
    if (g_log_lines) g_log_lines->emplace_back(text);
}

}  // namespace

CapturedLog::CapturedLog() {
    {
        std::lock_guard<std::mutex> lk(g_log_mu);
        g_log_lines = new std::vector<std::string>;
    }
    platform::log::SetModuleLogHook({&CollectLine, nullptr});
}

CapturedLog::~CapturedLog() {
    platform::log::SetModuleLogHook({});
    std::lock_guard<std::mutex> lk(g_log_mu);
    delete g_log_lines;
    g_log_lines = nullptr;
}

std::vector<std::string> CapturedLog::Lines() const {
    std::lock_guard<std::mutex> lk(g_log_mu);
    return *g_log_lines;
}

std::vector<std::string> CapturedLog::Find(const std::string& part) const {
    std::vector<std::string> found;
    for (std::string& line : Lines()) {
        if (line.find(part) != std::string::npos) found.push_back(std::move(line));
    }
    return found;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0) std::abort();
    old_soft_ = lim.rlim_cur;
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    lim.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) std::abort();
    active_ = true;
}

void FileSizeLimit::Lift() {
    if (!active_) return;
    struct rlimit lim {};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = old_soft_;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    ::signal(SIGXFSZ, old_handler_);
    active_ = false;
}

std::uint64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vtl_dao_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::shared_ptr<Database> MakePeopleDatabase(Engine& engine, const std::string& file) {
    std::shared_ptr<Database> db;
    EXPECT_EQ(engine.CreateDatabase(file, ";LANGID=0x0409;CP=1252;COUNTRY=0",
                                    Variant::Error(kParamNotFound), &db),
              kOk);
    std::shared_ptr<TableDef> table;
    EXPECT_EQ(db->CreateTableDef("People", 0, "", "", &table), kOk);
    std::shared_ptr<Fields> fields;
    table->GetFields(&fields);
    std::shared_ptr<Field> id, name, age;
    EXPECT_EQ(table->CreateField("ID", kDbLong, Variant::Error(kParamNotFound), &id), kOk);
    EXPECT_EQ(table->CreateField("Name", kDbText, Variant::I4(40), &name), kOk);
    EXPECT_EQ(table->CreateField("Age", kDbInteger, Variant::Error(kParamNotFound), &age), kOk);
    EXPECT_EQ(fields->Append(id), kOk);
    EXPECT_EQ(fields->Append(name), kOk);
    EXPECT_EQ(fields->Append(age), kOk);
    std::shared_ptr<Index> index;
    EXPECT_EQ(table->CreateIndex("ID", &index), kOk);
    std::shared_ptr<IndexFields> index_fields;
    index->GetFields(&index_fields);
    EXPECT_EQ(index_fields->Append(id), kOk);
    index->PutPrimary(true);
    std::shared_ptr<Indexes> indexes;
    table->GetIndexes(&indexes);
    EXPECT_EQ(indexes->Append(index), kOk);
    std::shared_ptr<TableDefs> defs;
    EXPECT_EQ(db->GetTableDefs(&defs), kOk);
    EXPECT_EQ(defs->Append(table), kOk);
    std::shared_ptr<QueryDef> query;
    EXPECT_EQ(db->CreateQueryDef("PeopleByAge",
                                 "PARAMETERS Low Short, High Long;\nSELECT *\nFROM People\n"
                                 "WHERE (People.Age Between [Low] And [High])\nORDER BY People.ID;\n",
                                 &query),
              kOk);
    return db;
}

void AddPerson(Recordset& rs, int id, const std::string& name, int age) {
    std::shared_ptr<Fields> fields;
    ASSERT_EQ(rs.GetFields(&fields), kOk);
    std::shared_ptr<Field> f;
    ASSERT_EQ(rs.AddNew(), kOk);
    ASSERT_EQ(fields->Item(Variant::I4(0), &f), kOk);
    ASSERT_EQ(f->PutValue(Variant::I4(id)), kOk);
    ASSERT_EQ(fields->Item(Variant::I4(1), &f), kOk);
    ASSERT_EQ(f->PutValue(Variant::Text(name)), kOk);
    ASSERT_EQ(fields->Item(Variant::I4(2), &f), kOk);
    ASSERT_EQ(f->PutValue(Variant::I4(age)), kOk);
    ASSERT_EQ(rs.Update(), kOk);
}

Child Spawn(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    child.out_fd = fds[0];
    return child;
}

std::string ReadLine(Child& child) {
    std::string line;
    char c;
    while (::read(child.out_fd, &c, 1) == 1) {
        if (c == '\n') return line;
        line.push_back(c);
    }
    return line;
}

int Wait(Child& child) {
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    if (child.out_fd >= 0) ::close(child.out_fd);
    child.out_fd = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Run(const std::vector<std::string>& argv, std::string* output) {
    Child child = Spawn(argv);
    output->clear();
    char buf[4096];
    ssize_t n;
    while ((n = ::read(child.out_fd, buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
    return Wait(child);
}

std::string Sqlite3Tool() {
    for (const char* p : {"/usr/bin/sqlite3", "/usr/local/bin/sqlite3"}) {
        if (::access(p, X_OK) == 0) return p;
    }
    return {};
}

std::string BesideTest(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

}  // namespace dao_test
