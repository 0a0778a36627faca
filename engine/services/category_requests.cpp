#include "engine/services/category_requests.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/categories/category_section.h"
#include "engine/categories/category_table.h"
#include "engine/services/console_connection.h"
#include "engine/services/reply_stream.h"
#include "engine/services/request_frames.h"
#include "include/console/console_request.h"

namespace engine {
namespace {

// Room an entry needs beyond its name: the number, "=", ",", the level and ";".
constexpr std::size_t kEntryRoom = 10;
// The rating levels: 0 not rated, 1 neutral, 2 unproductive, 3 productive.
constexpr std::uint32_t kHighestRatingLevel = 3;

struct Listed {
    std::uint32_t number;
    std::string_view name;
};

// The categories a console can take: a number that stands for itself and has a name. A number
// without one (category 0 when [Categories] does not name it) would reach the console as an
// empty name, which it refuses, and as one entry more than it counts.
std::vector<Listed> ListedCategories(const CategoryTable& table) {
    std::vector<Listed> listed;
    for (std::uint32_t n = 0; n < kCategoryCount; ++n) {
        if (table.Resolve(n) != n) continue;
        const std::optional<std::string_view> name = table.GetName(n);
        if (!name) continue;
        // A name that could never share a frame with its number is cut to fit one.
        listed.push_back({n, name->substr(0, console::kReplyDataLimit - kEntryRoom)});
    }
    return listed;
}

std::string Entry(const Listed& category, std::uint32_t level) {
    char head[16];
    char tail[16];
    std::snprintf(head, sizeof head, "%lu=", static_cast<unsigned long>(category.number));
    std::snprintf(tail, sizeof tail, ",%X;", level);
    return head + std::string(category.name) + tail;
}

}  // namespace

int GetCategories(ConsoleConnection& connection, std::span<std::uint8_t>, const CategoryTable& table) {
    const std::vector<Listed> listed = ListedCategories(table);
    ReplyStream out(connection);
    out.Put(HexItem(static_cast<std::uint32_t>(listed.size()), ':'));
    for (const Listed& category : listed) {
        out.Reserve(category.name.size() + kEntryRoom);
        out.Put(Entry(category, table.GetRating(category.number)));
    }
    out.Finish();
    return out.failed() ? kCloseWithoutReply : 0;
}

int SetCategoryRatings(ConsoleConnection& connection, std::span<std::uint8_t> data,
                       CategoryTable& table, const std::string& settings_file) {
    RequestFrames frames(connection, data, console::RequestCode(console::ConsoleRequest::SetCategoryRatings),
                         false);
    std::uint32_t count = 0;
    if (frames.Left() == 0 || frames.Token(&count) != 0) return console::kRequestMalformed;

    int error = 0;
    for (std::uint32_t i = 0; i < count && error == 0; ++i) {
        std::uint32_t category = 0;
        std::uint32_t level = 0;
        // Both numbers of a pair come in one frame.
        error = frames.Token(&category);
        if (error == 0) error = frames.Token(&level, true);
        // The ratings are saved as one digit per category: a level beyond the four would be
        // saved as some other character (a line break among them, which the settings file
        // refuses, so that no later save could succeed either) and read back as 0.
        if (error == 0 && level > kHighestRatingLevel) error = console::kRequestMalformed;
        if (error == 0) table.SetRating(category, static_cast<std::uint8_t>(level));
    }
    // The pairs taken before a failure stay set, and are saved with the rest.
    if (!table.SaveRatings(settings_file)) return console::kServerFailure;
    if (error != 0) return error;
    return SendFrame(connection, std::string_view("1", 2), true) ? 0 : kCloseWithoutReply;
}

}  // namespace engine
