#include "engine/settings_store.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/storage.h"

namespace engine {
namespace {
std::unique_ptr<SettingsStore>& SharedSlot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore& SettingsStore::Shared() {
    auto& s = SharedSlot();
    if (!s) s = std::make_unique<SettingsStore>(DataFolder() + "/settings.json");
    return *s;
}

void SettingsStore::ResetShared() {
    SharedSlot().reset();
}

SettingsStore::SettingsStore(std::string file) : file_(std::move(file)) {
    Load();
}

SettingsStore::SettingsStore(std::string file, ReadOnly) : file_(std::move(file)), readOnly_(true) {
    Load();
}

void SettingsStore::Load() {
    values_.clear();
    if (!FileExists(file_)) return;
    std::string err;
    auto text = ReadWholeFile(file_, &err);
    bool good = false;
    if (text) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            good = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!it.value().is_number_integer()) {
                    good = false;
                    break;
                }
                values_[it.key()] = it.value().get<int>();
            }
        }
    }
    if (!good) {
        values_.clear();
        problem_ = text ? "not a JSON object of whole numbers" : "cannot be read (" + err + ")";
        if (readOnly_) return;
        auto kept = KeepAside(file_);
        LogError("settings store " + file_ + " is unreadable; kept as " +
                 (kept ? *kept : "(could not rename)") + ", starting empty");
    }
}

void SettingsStore::Save() {
    if (readOnly_) return;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    auto folder = std::filesystem::path(file_).parent_path().string();
    if (!folder.empty()) EnsureDirectory(folder);
    if (auto r = WriteFileAtomic(file_, j.dump(2) + "\n"); !r)
        LogError("could not write settings store " + file_ + ": " + r.error);
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    Save();
}

bool SettingsStore::HasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Save();
}

void SettingsStore::DeleteAll() {
    values_.clear();
    Save();
}

}  // namespace engine
