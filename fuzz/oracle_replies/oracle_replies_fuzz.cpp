// Fuzzes what the Oracle database makes of the server's replies: any column list compares with
// any table's definitions without harm (never more matched columns than definitions), and any
// message becomes one log line.
//
// Input: a byte that picks the table (modulo the five), then lines "<column name>\t<type name>"
// as the server reports them; the same text is also taken whole as a server message.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dblib/oracle_library.h"
#include "dblib/oracle_schema.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const dblib::OracleTable* table = dblib::OracleSchemaTable(data[0] % dblib::kOracleTableCount);
    Check(table != nullptr);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::pair<std::string, std::string>> columns;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t tab = line.find('\t');
        columns.emplace_back(std::string(line.substr(0, tab)),
                             tab == std::string_view::npos ? std::string() : std::string(line.substr(tab + 1)));
    }
    const dblib::ColumnCheck check = dblib::CompareTableColumns(*table, columns);
    Check(check.matched <= table->definitions.size());
    Check(check.matched <= columns.size());

    const std::string line = dblib::OracleMessageLine(text);
    Check(line.find_first_of("\r\n") == std::string::npos);
    Check(line.size() <= text.size());
    return 0;
}
