// ProgressManagers: the save files' manager and the four managers of saved progress on one object, loaded
// in the start-up order (system, characters, items, records). What the start-up and the tools that read
// progress share.
#pragma once

namespace engine {
class GameObject;
class SettingsStore;
}  // namespace engine
class DatabaseManager;
class SystemEnvironmentManager;
class CharacterManager;
class GameItemManager;
class GameRecordManager;

struct ProgressManagers {
    DatabaseManager* database = nullptr;
    SystemEnvironmentManager* system = nullptr;
    CharacterManager* characters = nullptr;
    GameItemManager* items = nullptr;
    GameRecordManager* records = nullptr;

    // Adds the five components to holder, the save files' manager first (read-only when asked, so nothing
    // is written, renamed or created), the switches in `store` when one is given (else the shared store).
    static ProgressManagers AddTo(engine::GameObject* holder, bool readOnly = false,
                                  engine::SettingsStore* store = nullptr);
    // Loads the saved progress: System.dat, Character.dat, GameItem.dat, GameRecord.dat, in that order.
    void Load() const;
};
