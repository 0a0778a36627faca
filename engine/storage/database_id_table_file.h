#pragma once
// The identity tables as rows of VTLDBASE.MDB: RemoteID, MachineID and UserID, each opened as a
// table recordset on its index "ID" and reached by column position. The identity tables read
// every row once at start; later writes join the database's open batch, which commits by itself
// (the identity write queue hands rows over before anything that names them is stored, so a
// crash never loses a row whose number the statistics file or the access log holds). Database
// failures are logged under the source "idfile" and give false; nothing is retried.
//
// Column values: addresses are the four address bytes in network order read as one
// little-endian 32-bit number; MAC Vendor and MAC Adapter are the first and last three bytes of
// the MAC address as big-endian 24-bit numbers; a NULL Source reads as 0.

#include <memory>
#include <string>

#include "engine/storage/id_table_file.h"
#include "engine/storage/orbdao.h"

namespace engine {

template <typename Row>
class DatabaseIDTableFile final : public IDTableFile<Row> {
  public:
    explicit DatabaseIDTableFile(std::shared_ptr<platform::dao::Database> database)
        : database_(std::move(database)) {}
    ~DatabaseIDTableFile() override;

    bool Open(bool read_only) override;
    uint32_t HighestNumber() const override { return highest_; }
    bool Read(uint32_t number, Row& row) override;
    bool Write(uint32_t number, const Row& row) override;

  private:
    // Seeks the row of `number`; true when there is one. Throws ComError.
    bool Seek(uint32_t number);
    void Fill(Row& row) const;
    void Store(uint32_t number, const Row& row);

    std::shared_ptr<platform::dao::Database> database_;
    DaoRecordset recordset_;
    DaoField columns_[8];
    int column_count_ = 0;
    uint32_t highest_ = 0;
};

// Instantiated for RemoteRecord, MachineRecord and UserRecord.

// The database the default IDTableFiles open their tables in: the database object sets it when
// it opens its database, before it loads the identity tables. Holding it closes nothing.
void SetIdentityDatabase(const DaoDatabase& database);

// The IDTableFiles of the identity database.
IDTableFileCalls DatabaseIDTableFileCalls();

}  // namespace engine
