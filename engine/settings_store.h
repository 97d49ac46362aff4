// A small key-value store of whole numbers that survives restarts ("MusicMute", "PlayTime"...).
// Every change is written through at once, atomically, to "settings.json" in the data folder.
// A file that cannot be read is kept aside and the store starts empty.
#pragma once

#include <map>
#include <string>

namespace engine {

class SettingsStore {
public:
    // The game's store, in the data folder; opened on first use.
    static SettingsStore& Shared();
    // Closes the shared store so the next Shared() reopens it (after the data folder changed).
    static void ResetShared();

    explicit SettingsStore(std::string file);

    int GetInt(const std::string& key, int fallback = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::map<std::string, int>& values() const { return values_; }
    const std::string& file() const { return file_; }

private:
    void Load();
    void Save();

    std::string file_;
    std::map<std::string, int> values_;
};

}  // namespace engine
