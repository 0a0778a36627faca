#include "engine/storage/id_table_file.h"

#include "engine/storage/database_id_table_file.h"
#include "engine/storage/memory_id_table_file.h"

namespace engine {

// The identity tables of the database that the database object has open; the database tools (and
// every host that starts the engine on a fresh machine) make them with the schema module.
IDTableFileCalls DefaultIDTableFileCalls() { return DatabaseIDTableFileCalls(); }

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
