#include "engine/settings_store.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/storage.h"

namespace engine {
namespace {
// Holds the one shared store; a static inside a function is made on first use, so start-up order
// does not matter.
std::unique_ptr<SettingsStore>& SharedSlot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore& SettingsStore::Shared() {
    auto& s = SharedSlot();
    // The data folder is looked up only at this moment; a later change of folder has no effect
    // until ResetShared.
    if (!s) s = std::make_unique<SettingsStore>(DataFolder() + "/" + FileName);
    return *s;
}

SettingsStore* SettingsStore::SharedIfOpen() {
    return SharedSlot().get();
}

void SettingsStore::ResetShared() {
    // Ends the life of the store, so references from Shared() must not be kept across this call.
    // Nothing is written here: Flush first if a change is unsaved.
    SharedSlot().reset();
}

SettingsStore::SettingsStore(std::string file) : file_(std::move(file)) {
    Load();
}

// readOnly_ is set before Load runs, and Load depends on it to leave the file alone.
SettingsStore::SettingsStore(std::string file, ReadOnly) : file_(std::move(file)), readOnly_(true) {
    Load();
}

namespace {
// A stored value as a whole number of 32 bits, or nothing.
std::optional<int> StoredInt(const nlohmann::json& v) {
    // Unsigned is tested first because the JSON library also counts unsigned numbers as integers.
    // 3000000000 arrives as unsigned, is above 2147483647 and gives nothing; so does 5.0, which is
    // a floating-point value.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    }
    return std::nullopt;
}
}  // namespace

void SettingsStore::Load() {
    values_.clear();
    FileRead read = ReadFile(file_);
    if (read.outcome == FileRead::Outcome::Absent) return;
    if (read.outcome == FileRead::Outcome::Failed) {
        // Not broken, only out of reach for now: what it holds must still be there at the next launch.
        cannotBeRead_ = true;
        problem_ = read.error;
        if (!readOnly_)
            LogError("settings store " + file_ + " cannot be read (" + read.error +
                     "); it is left as it is and not written until the next launch; starting empty");
        return;
    }
    // Not JSON at all (numbers past the range of a double included) gives a discarded value.
    const auto j = nlohmann::json::parse(read.bytes, nullptr, false);
    if (!j.is_object()) {
        problem_ = "not a JSON object of whole numbers";
        if (readOnly_) return;
        auto kept = KeepAside(file_);
        LogError("settings store " + file_ + " is unreadable; kept as " +
                 (kept ? *kept : "(could not rename)") + ", starting empty");
        return;
    }
    std::vector<std::string> leftOut;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (auto v = StoredInt(it.value()))
            values_[it.key()] = *v;
        else
            leftOut.push_back(it.key());
    }
    if (leftOut.empty()) return;
    partlyRead_ = true;
    // Keys are quoted as JSON texts, so whatever they hold stays on one line.
    auto quoted = [](const std::string& k) {
        return nlohmann::json(k).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    problem_ = "not a whole number of 32 bits:";
    for (const auto& k : leftOut) problem_ += " " + quoted(k);
    if (readOnly_) return;
    auto kept = KeepCopyAside(file_);
    for (const auto& k : leftOut) {
        std::string value = j[k].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (value.size() > 40) value = value.substr(0, 40) + "...";
        LogError("settings store " + file_ + ": key " + quoted(k) + " is not a whole number of 32 bits (" +
                 value + "); left out, the other keys are read; the file as it was is kept as " +
                 (kept ? *kept : "(could not copy it)"));
    }
    // Written back without what was left out, once the original is safe; otherwise the next change writes.
    if (kept) Save();
}

void SettingsStore::Save() {
    if (readOnly_) return;
    if (cannotBeRead_) {
        // Writing now would replace what could not be read with what little this launch knows.
        const std::string why = "it could not be read at start-up: " + problem_;
        if (lastError_ != why)
            LogError("not writing settings store " + file_ + ": " + why +
                     "; the changes of this launch stay in memory only");
        unsaved_ = true;
        lastError_ = why;
        return;
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    auto folder = std::filesystem::path(file_).parent_path().string();
    if (!folder.empty()) EnsureDirectory(folder);
    if (auto r = WriteFileAtomic(file_, j.dump(2) + "\n"); !r) {
        // The same failure again says nothing new: one line until a write succeeds or the reason changes.
        if (!unsaved_ || lastError_ != r.error)
            LogError("could not write settings store " + file_ + ": " + r.error +
                     "; the values stay in memory and are written with the next change");
        unsaved_ = true;
        lastError_ = r.error;
        return;
    }
    unsaved_ = false;
    lastError_.clear();
}

bool SettingsStore::Flush() {
    // A read-only store reports success, since it has nothing to write.
    if (!unsaved_ || readOnly_) return true;
    Save();
    return !unsaved_;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    auto it = values_.find(key);
    // An equal value costs no write, so setting it again does not retry a failed save; Flush does.
    // A missing key is stored even when the value equals a caller's fallback.
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    Save();
}

bool SettingsStore::HasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    // erase returns how many entries went, so deleting an absent key does not touch the file.
    if (values_.erase(key)) Save();
}

// Writes even if the store was already empty; the file then holds an empty object.
void SettingsStore::DeleteAll() {
    values_.clear();
    Save();
}

}  // namespace engine
