#include "fuzz/corpus_generator/group_import_seeds.h"

namespace {

constexpr char kNulAndLoneCr[] = "G,P,I\nSales\rX,PC-1,\nSal\0es,PC-2,\n";

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> GroupImportSeeds() {
    const std::string example =
        "Group,IP,PC Name\n"
        "Sales,10.1.2.17,PC-017\n"
        "Sales, ,PC-018\n"
        "Lab,10.1.3.1-10.1.3.99\n";
    const std::string ranges =
        "group;pc;ip\n"
        "# ranges that overlap, cover and lie beside each other\n"
        "Lab; ;10.0.0.10-10.0.0.20\n"
        "Lab; ;10.0.0.5-10.0.0.15\n"
        "Lab; ;10.0.0.15-10.0.1.3\n"
        "Lab; ;10.0.0.1-10.0.0.200\n"
        "Lab; ;10.0.3.7-10.0.3.7\n"
        "Lab; ;10.0.0.250-10.0.0.240\n"
        "Lab; ;0.0.0.0-10.0.0.1\n";
    const std::string quoted =
        "\"Group\"\t\"PC Name\"\t\"IP\"\n"
        "\"Sales Team\",,10.0.0.5\n"
        "\"Sales Team\", ,10.0.0.5\n"
        "\"\",x,\"\"\n"
        "a\"b\"c\n";
    return {
        {"example_lf.txt", Text(example)},
        {"example_crlf.txt", Text(WithCrLf(example))},
        {"ranges.txt", Text(ranges)},
        {"quoted_fields.txt", Text(quoted)},
        {"wrong_header.txt", Text("Group,IP\nLab,10.0.0.1\n")},
        {"long_line.txt", Text("G,PC,IP\n" + std::string(300, 'x') + ",PC-1,10.0.0.1\r\n" + std::string(255, 'y') +
                               "\r\nSales,PC-2,300.1.1.1\n")},
        {"nul_and_lone_cr.txt", Text(std::string(kNulAndLoneCr, sizeof kNulAndLoneCr - 1))},
    };
}
