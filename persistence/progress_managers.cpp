// Adding and loading the managers of saved progress.
#include "persistence/progress_managers.h"

#include "engine/object.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/system_environment_manager.h"

// Puts the managers of saved progress on one object and loads them in a fixed order; AddTo only
// adds and configures them, so Load has to be called afterwards before progress can be read.
ProgressManagers ProgressManagers::AddTo(engine::GameObject* holder, bool readOnly,
                                         engine::SettingsStore* store) {
    ProgressManagers m;
    m.database = holder->AddComponent<DatabaseManager>();
    m.database->SetReadOnly(readOnly);
    m.system = holder->AddComponent<SystemEnvironmentManager>();
    if (store) m.system->SetSettingsStore(store);
    m.characters = holder->AddComponent<CharacterManager>();
    m.items = holder->AddComponent<GameItemManager>();
    m.records = holder->AddComponent<GameRecordManager>();
    return m;
}

void ProgressManagers::Load() const {
    system->InitializSystemEnvironment();
    characters->InitializeCharacters();
    items->InitializeItems();
    // Last, because loading the records also hands them to the system manager, which must have
    // loaded its own state by then.
    records->InitializeRecords();
}
