#pragma once
// IDTableFile: the stored form of one identity table, which reads and writes one row by number
// and knows the highest number stored. The identity tables load through it at start-up and
// write every change through it afterwards (identity_write_queue.h); the database object
// supplies the files of its database. A file is used by one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/identity/identity_records.h"

namespace engine {

template <typename Row>
class IDTableFile {
  public:
    virtual ~IDTableFile() = default;

    // Opens the table (for reading only when asked) and reads its highest number; false when
    // it cannot be opened.
    virtual bool Open(bool read_only) = 0;

    // The highest number stored, 0 for an empty table.
    virtual uint32_t HighestNumber() const = 0;

    // Fills `row` (zeroed first); false above the highest number or when no row has the number.
    virtual bool Read(uint32_t number, Row& row) = 0;

    // Adds the row (a new number, which raises the highest number when larger) or updates it;
    // false when the write failed (the failure is the file's to log).
    virtual bool Write(uint32_t number, const Row& row) = 0;
};

using RemoteIDTableFile = IDTableFile<RemoteRecord>;
using MachineIDTableFile = IDTableFile<MachineRecord>;
using UserIDTableFile = IDTableFile<UserRecord>;

// Where LoadIDTables gets the three files of the database in `database_directory`. The calls in
// force can be replaced (tests); the default, DatabaseIDTableFileCalls (database_id_table_file.h),
// opens the tables of the database that the database object has open.
struct IDTableFileCalls {
    std::function<std::unique_ptr<RemoteIDTableFile>(const std::string& database_directory)>
        RemoteFile;
    std::function<std::unique_ptr<MachineIDTableFile>(const std::string& database_directory)>
        MachineFile;
    std::function<std::unique_ptr<UserIDTableFile>(const std::string& database_directory)>
        UserFile;
};

IDTableFileCalls& IDTableFileSeam();
IDTableFileCalls DefaultIDTableFileCalls();
// Empty in-memory tables.
IDTableFileCalls MemoryIDTableFileCalls();

}  // namespace engine
