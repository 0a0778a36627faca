#pragma once
// The category table (category number to name, ordered by number) and the relationship lines,
// loaded from the category file: the engine's settings file, whose [Categories] section names the
// categories and whose [relationship] section tells which of them go together.
//
// The tables are process-wide. They are loaded and emptied on one thread while no rating runs,
// and only read while ratings run.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rating {

// 1 when the category table holds at least one entry afterwards, else 0. A file that cannot be
// opened returns 0 and changes nothing. A number named twice keeps its first name here.
int LoadCategoryFile(const std::string& path);

// Empties the category table and the relationship lines.
void ClearCategories();

// The name of a category, or none.
std::optional<std::string> GetCategoryName(int number);

// The number of the first category (lowest number) whose whole name equals `name` without regard
// to ASCII case; none when no name does.
std::optional<int> FindCategoryByName(const std::string& name);

bool HasCategory(int number);

// 1 when a equals b, or when one relationship line holds both "=a=" and "=b="; else 0.
int AreCategoriesRelated(int a, int b);

const std::map<int, std::string>& CategoryTable();
const std::vector<std::string>& RelationshipLines();

}  // namespace rating
