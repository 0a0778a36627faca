#include "admin/category_names.h"

#include <bitset>

#include "admin/admin_strings.h"
#include "platform/profile/profile.h"

namespace admin {
namespace {

constexpr char kCategoryNamesSection[] = "Categories";
constexpr char kCategoryRatingsSection[] = "Ratings";
constexpr char kCategoryDefaultKey[] = "Default";

// The leading decimal number of a text, as the keys and aliases are read; nothing without a digit
// first. Numbers too large for the table read as "out of range".
std::optional<int> CategoryNumberOfText(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n >= 1000) n = 1000;
    }
    return n;
}

bool IsCategoryNumber(int n) { return n >= 0 && n < kCategoryNumbers; }

bool IsCategoryAlias(std::string_view name) { return !name.empty() && name.front() == '#'; }

}  // namespace

std::string CategoryNameOfValue(std::string_view value) {
    const size_t quote = value.find('`');
    if (quote != std::string_view::npos) value.remove_prefix(quote + 1);
    return std::string(value.substr(0, value.find(',')));
}

CategoryNames::CategoryNames(std::string settings_path) : settings_path_(std::move(settings_path)) {}

int CategoryNames::Load() {
    names_ = {};
    default_number_ = -1;
    const platform::profile::Profile settings(settings_path_);
    // The keys as a list of texts, each with its terminator, that must fit the list's room; a key
    // cut short would name another number, so the first that does not fit ends the list.
    size_t used = 1;
    for (const std::string& key : settings.GetKeys(kCategoryNamesSection)) {
        used += key.size() + 1;
        if (used > kCategoryKeyListChars) break;
        // Keys that are no number ("Version") name no category.
        const std::optional<int> number = CategoryNumberOfText(key);
        if (!number || !IsCategoryNumber(*number)) continue;
        std::string value = settings.GetString(kCategoryNamesSection, key);
        if (value.size() > kCategoryValueChars - 1) value.resize(kCategoryValueChars - 1);
        names_[*number] = CategoryNameOfValue(value);
        if (key.find('!') != std::string::npos) default_number_ = *number;
    }
    return 1;
}

CategoryCombo CategoryNames::FillCombo() const {
    CategoryCombo combo;
    const int wanted = selected >= 0 ? selected : default_number_;
    for (int n = 0; n < kCategoryNumbers; ++n) {
        if (names_[n].empty() || IsCategoryAlias(names_[n])) continue;
        if (n == wanted) combo.selected = static_cast<int>(combo.entries.size());
        combo.entries.push_back({names_[n], n});
    }
    return combo;
}

std::string CategoryNames::GetName(int number) const {
    int n = number & 0xFF;
    std::bitset<kCategoryNumbers> visited;
    while (IsCategoryNumber(n) && !visited[n]) {
        visited[n] = true;
        const std::string& name = names_[n];
        if (!IsCategoryAlias(name)) return name;
        // "#" followed by no digit reads as category 0, as the number's text reads anywhere.
        n = CategoryNumberOfText(std::string_view(name).substr(1)).value_or(0);
    }
    return {};
}

const std::string& CategoryNames::Name(int number) const {
    static const std::string none;
    return IsCategoryNumber(number) ? names_[number] : none;
}

int CategoryNames::Add(std::string_view name, uint32_t* message, platform::fs::Error* error) {
    int number = kFirstUserCategory;
    while (number < kCategoryNumbers && !names_[number].empty()) ++number;
    if (number > kLastUserCategory) {
        if (message != nullptr) *message = kIdsTooManyCategories;
        if (error != nullptr) *error = platform::fs::Error::kSuccess;
        return -1;
    }
    platform::profile::Profile settings(settings_path_);
    std::string digits = settings.GetString(kCategoryRatingsSection, kCategoryDefaultKey);
    if (digits.size() > kRatingDefaultDigits) digits.resize(kRatingDefaultDigits);
    if (static_cast<size_t>(number) < digits.size()) {
        digits[number] = '0';
    } else {
        digits.resize(static_cast<size_t>(number) + 1, '0');
    }
    // The name and its rating digit together, or neither.
    const platform::fs::Error result = settings.Edit([&](platform::profile::ProfileEdit& edit) {
        platform::fs::Error e = edit.WriteString(kCategoryNamesSection, std::to_string(number), name);
        if (platform::fs::Succeeded(e)) e = edit.WriteString(kCategoryRatingsSection, kCategoryDefaultKey, digits);
        return e;
    });
    if (error != nullptr) *error = result;
    if (!platform::fs::Succeeded(result)) {
        if (message != nullptr) *message = kIdsAddCategoryFailed;
        return -1;
    }
    names_[number] = std::string(name);
    return number;
}

std::optional<uint32_t> CheckNewCategoryName(std::string_view name) {
    if (name.find_first_of(",`") != std::string_view::npos || IsCategoryAlias(name)) return kIdsCategoryNameChars;
    return std::nullopt;
}

}  // namespace admin
