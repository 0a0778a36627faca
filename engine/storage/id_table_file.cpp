#include "engine/storage/id_table_file.h"

#include "engine/storage/database_id_table_file.h"
#include "engine/storage/memory_id_table_file.h"

namespace engine {

// In-memory until every program and test that starts the engine makes its database with the
// schema module; the database object's tables are DatabaseIDTableFileCalls.
IDTableFileCalls DefaultIDTableFileCalls() { return MemoryIDTableFileCalls(); }

IDTableFileCalls MemoryIDTableFileCalls() {
    return IDTableFileCalls{
        [](const std::string&) { return std::make_unique<MemoryIDTableFile<RemoteRecord>>(); },
        [](const std::string&) { return std::make_unique<MemoryIDTableFile<MachineRecord>>(); },
        [](const std::string&) { return std::make_unique<MemoryIDTableFile<UserRecord>>(); },
    };
}

IDTableFileCalls& IDTableFileSeam() {
    static IDTableFileCalls calls = DefaultIDTableFileCalls();
    return calls;
}

}  // namespace engine
