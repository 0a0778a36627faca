#include "platform/registry/registry.h"

#include <utility>

#include "platform/fs/file_system.h"
#include "platform/fs/locked_update.h"
#include "platform/fs/machine_root.h"
#include "platform/fs/path.h"

namespace platform::registry {
namespace {

Error LoadHive(Hive* hive) {
    std::string text;
    const Error e = fs::ReadWholeFile(RegistryFilePath(), &text);
    if (e != Error::kSuccess && e != Error::kFileNotFound) return e;
    return hive->Parse(text) ? Error::kSuccess : Error::kBadDatabase;
}

// Runs `change` on the registry's contents under the registry lock; the file is rewritten only
// when the change succeeded.
template <typename Change>
Error UpdateHive(Change change) {
    return fs::UpdateFileLocked(RegistryFilePath(), [&](std::string& text, bool) {
        Hive hive;
        if (!hive.Parse(text)) return Error::kBadDatabase;
        const Error e = change(hive);
        if (e == Error::kSuccess) text = hive.Serialize();
        return e;
    });
}

}  // namespace

std::string RegistryFilePath() { return fs::JoinPath(fs::MachineRoot(), "registry"); }

Error Key::Open(std::string_view path, Key* key) {
    *key = Key();
    std::vector<std::string> parts = Hive::SplitPath(path);
    Hive hive;
    if (Error e = LoadHive(&hive); e != Error::kSuccess) return e;
    if (!hive.HasKey(parts)) return Error::kFileNotFound;
    key->path_ = std::move(parts);
    return Error::kSuccess;
}

Error Key::Create(std::string_view path, Key* key) {
    *key = Key();
    std::vector<std::string> parts = Hive::SplitPath(path);
    const Error e = UpdateHive([&](Hive& hive) {
        hive.CreateKey(parts);
        return Error::kSuccess;
    });
    if (e != Error::kSuccess) return e;
    key->path_ = std::move(parts);
    return Error::kSuccess;
}

Error Key::Delete(std::string_view path) {
    const std::vector<std::string> parts = Hive::SplitPath(path);
    return UpdateHive([&](Hive& hive) { return hive.DeleteKey(parts); });
}

std::string Key::Path() const {
    std::string out;
    for (const std::string& c : path_) {
        if (!out.empty()) out += '\\';
        out += c;
    }
    return out;
}

Error Key::QueryValue(std::string_view name, Value* value) const {
    if (!IsOpen()) return Error::kInvalidHandle;
    Hive hive;
    if (Error e = LoadHive(&hive); e != Error::kSuccess) return e;
    if (!hive.HasKey(path_)) return Error::kKeyDeleted;
    const Value* found = hive.FindValue(path_, name);
    if (found == nullptr) return Error::kFileNotFound;
    *value = *found;
    return Error::kSuccess;
}

std::optional<std::string> Key::GetString(std::string_view name) const {
    Value v;
    if (QueryValue(name, &v) != Error::kSuccess || v.type != ValueType::kString) return std::nullopt;
    return std::move(v.text);
}

std::optional<std::uint32_t> Key::GetDword(std::string_view name) const {
    Value v;
    if (QueryValue(name, &v) != Error::kSuccess || v.type != ValueType::kDword) return std::nullopt;
    return v.number;
}

std::optional<std::vector<std::string>> Key::GetMultiString(std::string_view name) const {
    Value v;
    if (QueryValue(name, &v) != Error::kSuccess || v.type != ValueType::kMultiString) {
        return std::nullopt;
    }
    return std::move(v.texts);
}

std::optional<std::vector<std::uint8_t>> Key::GetBinary(std::string_view name) const {
    Value v;
    if (QueryValue(name, &v) != Error::kSuccess || v.type != ValueType::kBinary) return std::nullopt;
    return std::move(v.bytes);
}

Error Key::SetValue(std::string_view name, const Value& value) {
    if (!IsOpen()) return Error::kInvalidHandle;
    if (path_.size() < 2) return Error::kAccessDenied;  // the root holds no values
    return UpdateHive([&](Hive& hive) {
        if (!hive.HasKey(path_)) return Error::kKeyDeleted;
        hive.SetValue(path_, name, value);
        return Error::kSuccess;
    });
}

Error Key::SetString(std::string_view name, std::string_view text) {
    return SetValue(name, Value::String(text));
}

Error Key::SetDword(std::string_view name, std::uint32_t number) {
    return SetValue(name, Value::Dword(number));
}

Error Key::SetMultiString(std::string_view name, std::vector<std::string> texts) {
    return SetValue(name, Value::MultiString(std::move(texts)));
}

Error Key::SetBinary(std::string_view name, std::vector<std::uint8_t> bytes) {
    return SetValue(name, Value::Binary(std::move(bytes)));
}

Error Key::DeleteValue(std::string_view name) {
    if (!IsOpen()) return Error::kInvalidHandle;
    return UpdateHive([&](Hive& hive) {
        if (!hive.HasKey(path_)) return Error::kKeyDeleted;
        return hive.DeleteValue(path_, name) ? Error::kSuccess : Error::kFileNotFound;
    });
}

Error Key::EnumSubkeys(std::vector<std::string>* names) const {
    names->clear();
    if (!IsOpen()) return Error::kInvalidHandle;
    Hive hive;
    if (Error e = LoadHive(&hive); e != Error::kSuccess) return e;
    if (!hive.HasKey(path_)) return Error::kKeyDeleted;
    *names = hive.Subkeys(path_);
    return Error::kSuccess;
}

Error Key::EnumValues(std::vector<NamedValue>* values) const {
    values->clear();
    if (!IsOpen()) return Error::kInvalidHandle;
    Hive hive;
    if (Error e = LoadHive(&hive); e != Error::kSuccess) return e;
    if (!hive.HasKey(path_)) return Error::kKeyDeleted;
    if (const std::vector<NamedValue>* found = hive.Values(path_)) *values = *found;
    return Error::kSuccess;
}

}  // namespace platform::registry
