#pragma once
// The console's category requests: GetCategories lists the content categories with their rating
// levels; SetCategoryRatings changes rating levels and writes them to the settings file
// ([Ratings] Default). Both work on the table given (the engine's by default).

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class CategoryTable;
struct ConsoleConnection;

// Reply stream: "%X:" the number of categories listed, then "%lu=%s,%X;" (number, name, rating
// level) for each named category that is not an alias, in number order.
int GetCategories(ConsoleConnection& connection, std::span<std::uint8_t> data,
                  const CategoryTable& table);

// Data: "%X:" the number of pairs, then "%X=%X;" per pair (category, rating level), continued in
// frames of code 13 that are not acknowledged. Each level is set as it is read; the levels are
// saved to `settings_file` whether or not every pair came. Reply "1" with its NUL.
int SetCategoryRatings(ConsoleConnection& connection, std::span<std::uint8_t> data,
                       CategoryTable& table, const std::string& settings_file);

}  // namespace engine
