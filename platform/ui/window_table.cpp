// The table behind window handles, and the class registry.
//
// A handle holds a table index and the generation of that entry: a destroyed window's entry may
// be reused, but with a new generation, so an old handle never names the new window.

#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "platform/ui/edit_class.h"
#include "platform/ui/window_record.h"

namespace platform::ui::internal {
namespace {

constexpr unsigned kIndexBits = 20;
constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;

struct Entry {
    std::uint32_t generation = 0;
    std::shared_ptr<Window> window;
};

struct Table {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::vector<std::size_t> free;
    std::uint32_t next_generation = 1;
    std::map<std::string, std::shared_ptr<ClassEntry>> classes;  // by lower-case name
};

Table& TheTable() {
    static Table* table = new Table;  // lives for the process: handles may be checked at exit
    return *table;
}

std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

HWND MakeHandle(std::size_t index, std::uint32_t generation) {
    const std::uintptr_t value = (static_cast<std::uintptr_t>(generation) << kIndexBits) | (index + 1);
    return reinterpret_cast<HWND>(value << 4);
}

bool Decode(HWND hwnd, std::size_t* index, std::uint32_t* generation) {
    const auto raw = reinterpret_cast<std::uintptr_t>(hwnd);
    if (raw == 0 || (raw & 0xF) != 0) return false;
    const std::uintptr_t value = raw >> 4;
    const std::uintptr_t slot = value & kIndexMask;
    if (slot == 0) return false;
    *index = slot - 1;
    *generation = static_cast<std::uint32_t>(value >> kIndexBits);
    return true;
}

std::shared_ptr<Window> FindLocked(Table& t, HWND hwnd) {
    std::size_t index;
    std::uint32_t generation;
    if (!Decode(hwnd, &index, &generation) || index >= t.entries.size()) return nullptr;
    const Entry& e = t.entries[index];
    return e.generation == generation ? e.window : nullptr;
}

}  // namespace

std::shared_ptr<Window> Find(HWND hwnd) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    return FindLocked(t, hwnd);
}

bool Exists(HWND hwnd) { return Find(hwnd) != nullptr; }

HWND Insert(std::shared_ptr<Window> window) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::size_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        if (t.entries.size() >= kIndexMask - 1) return nullptr;
        index = t.entries.size();
        t.entries.emplace_back();
    }
    Entry& e = t.entries[index];
    e.generation = t.next_generation++;
    if (t.next_generation >= (1u << 28)) t.next_generation = 1;
    e.window = std::move(window);
    e.window->handle = MakeHandle(index, e.generation);
    return e.window->handle;
}

void Remove(HWND hwnd) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::size_t index;
    std::uint32_t generation;
    if (!Decode(hwnd, &index, &generation) || index >= t.entries.size()) return;
    Entry& e = t.entries[index];
    if (e.generation != generation || !e.window) return;
    e.window.reset();
    e.generation = 0;
    t.free.push_back(index);
}

std::vector<HWND> AllWindows() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<HWND> out;
    for (const Entry& e : t.entries) {
        if (e.window) out.push_back(e.window->handle);
    }
    return out;
}

std::shared_ptr<ClassEntry> FindClass(std::string_view name) {
    EnsureSystemClasses();
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.classes.find(Key(name));
    return it == t.classes.end() ? nullptr : it->second;
}

void EnsureSystemClasses() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.classes.count("edit") != 0) return;
    auto edit = std::make_shared<ClassEntry>();
    edit->info.style = CS_DBLCLKS;
    edit->info.lpfnWndProc = EditWndProc;
    edit->info.window_slots = kEditWindowSlots;
    edit->info.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    edit->info.lpszClassName = "Edit";
    edit->system = true;
    t.classes["edit"] = edit;
}

}  // namespace platform::ui::internal

namespace platform::ui {

using namespace internal;

bool RegisterClass(const WNDCLASS& window_class) {
    if (window_class.lpfnWndProc == nullptr || window_class.lpszClassName.empty() || window_class.class_slots < 0 ||
        window_class.window_slots < 0) {
        return false;
    }
    EnsureSystemClasses();
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    const std::string key = Key(window_class.lpszClassName);
    if (t.classes.count(key) != 0) return false;
    auto entry = std::make_shared<ClassEntry>();
    entry->info = window_class;
    entry->class_slots.assign(static_cast<std::size_t>(window_class.class_slots), 0);
    t.classes[key] = std::move(entry);
    return true;
}

bool UnregisterClass(std::string_view class_name) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.classes.find(Key(class_name));
    if (it == t.classes.end() || it->second->system || it->second->windows > 0) return false;
    t.classes.erase(it);
    return true;
}

bool GetClassInfo(HINSTANCE instance, std::string_view class_name, WNDCLASS* out) {
    const std::shared_ptr<ClassEntry> entry = FindClass(class_name);
    if (!entry || out == nullptr) return false;
    *out = entry->info;
    return true;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return procedure != nullptr ? procedure(hwnd, message, wparam, lparam) : 0;
}

LPARAM GetWindowSlot(HWND hwnd, int index) {
    const auto w = Find(hwnd);
    if (!w || index < 0 || static_cast<std::size_t>(index) >= w->slots.size()) return 0;
    return w->slots[static_cast<std::size_t>(index)];
}

LPARAM SetWindowSlot(HWND hwnd, int index, LPARAM value) {
    const auto w = Find(hwnd);
    if (!w || index < 0 || static_cast<std::size_t>(index) >= w->slots.size()) return 0;
    return std::exchange(w->slots[static_cast<std::size_t>(index)], value);
}

LPARAM GetClassSlot(HWND hwnd, int index) {
    const auto w = Find(hwnd);
    if (!w || index < 0 || static_cast<std::size_t>(index) >= w->cls->class_slots.size()) return 0;
    return w->cls->class_slots[static_cast<std::size_t>(index)];
}

LPARAM SetClassSlot(HWND hwnd, int index, LPARAM value) {
    const auto w = Find(hwnd);
    if (!w || index < 0 || static_cast<std::size_t>(index) >= w->cls->class_slots.size()) return 0;
    return std::exchange(w->cls->class_slots[static_cast<std::size_t>(index)], value);
}

}  // namespace platform::ui
