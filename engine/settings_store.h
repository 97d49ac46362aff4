// A small key-value store of whole numbers that survives restarts ("MusicMute", "PlayTime"...).
// Every change is written through at once, atomically, to "settings.json" in the data folder.
// A file whose contents are broken is kept aside and the store starts empty; a key whose value is not a
// whole number of 32 bits is left out (the rest is read) and the file as it was is kept aside too. A file
// that cannot be read at all (no permission, a failing disk, a folder in its place) is left as it is: the
// store starts empty and writes nothing over it until the next launch.
#pragma once

#include <map>
#include <string>

namespace engine {

class SettingsStore {
  public:
    static constexpr const char* FileName = "settings.json";  // in the data folder

    // The game's store, in the data folder; opened on first use.
    static SettingsStore& Shared();
    // The shared store when it has been opened, else nothing (nothing to flush then).
    static SettingsStore* SharedIfOpen();
    // Closes the shared store so the next Shared() reopens it (after the data folder changed).
    static void ResetShared();

    explicit SettingsStore(std::string file);
    // A store that only reads: an unreadable file is left where it is (problem() says why) and changes
    // stay in memory. For tools that show saved data without touching it.
    struct ReadOnly {};
    SettingsStore(std::string file, ReadOnly);

    int GetInt(const std::string& key, int fallback = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::map<std::string, int>& values() const { return values_; }
    const std::string& file() const { return file_; }
    bool readOnly() const { return readOnly_; }
    // Why the file could not be read (or what of it was left out) when it was opened; empty when it was
    // fine or absent. partlyRead(): some keys were left out, the others read.
    const std::string& problem() const { return problem_; }
    bool partlyRead() const { return partlyRead_; }
    // The file could not be read at all (problem() says why): it is left alone, changes stay in memory.
    bool cannotBeRead() const { return cannotBeRead_; }

    // A change that could not be written stays in memory and is written with the next change or Flush
    // (never, in a store whose file could not be read). Each failure is logged once, until a write
    // succeeds or fails for another reason.
    bool unsaved() const { return unsaved_; }
    // Writes the store when a change is still unsaved; false when it is still not on disk.
    bool Flush();
    // Why the last change is not on disk: the error of the last failed write.
    const std::string& lastError() const { return lastError_; }

  private:
    void Load();
    void Save();

    std::string file_;
    std::map<std::string, int> values_;
    bool readOnly_ = false;
    bool partlyRead_ = false;
    bool unsaved_ = false;
    bool cannotBeRead_ = false;
    std::string problem_;
    std::string lastError_;
};

}  // namespace engine
