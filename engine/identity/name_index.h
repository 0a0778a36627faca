#pragma once
// NameIndex: NameKey -> numbers of the rows with a name of that key. Names themselves stay in
// the rows; a candidate is confirmed by reading its row. Guarded by its table's lock.

#include <cstdint>
#include <map>
#include <string_view>

namespace engine {

class NameIndex {
  public:
    // Enters a row's name; an empty name is not entered (nothing looks one up).
    void Add(std::string_view name, uint32_t number);

    // The first number held under the name's key, in index order, that `confirm` accepts; 0 when
    // none does.
    template <typename Confirm>
    uint32_t Find(std::string_view name, Confirm&& confirm) const {
        auto [first, last] = index_.equal_range(KeyOf(name));
        for (auto it = first; it != last; ++it)
            if (confirm(it->second)) return it->second;
        return 0;
    }

    void Clear() { index_.clear(); }

  private:
    static uint32_t KeyOf(std::string_view name);

    std::multimap<uint32_t, uint32_t> index_;
};

}  // namespace engine
