// hopspire-kill-driver DATA_DIR SEED: starts as the game does on DATA_DIR (stale temporary files first,
// then the managers), then changes and saves progress in a loop until it is killed: gains of diamonds and
// cards, stat upgrades and character unlocks (two files each), records (and the hero-mode condition they
// meet), the hero mode bought with diamonds, and the play count. Tells its test what it does on standard
// output (see kill_protocol.h).
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/storage.h"
#include "kill/kill_protocol.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/progress_managers.h"
#include "persistence/system_environment_manager.h"

namespace {
// Straight to the pipe, unbuffered: a line is out before the next step begins.
void Say(const std::string& line) {
    const std::string l = line + "\n";
    const char* p = l.data();
    std::size_t left = l.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n <= 0) std::_Exit(3);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hopspire-kill-driver DATA_DIR SEED\n");
        return 2;
    }
    engine::SetDataFolder(argv[1]);
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    engine::SetLogThreshold(engine::LogLevel::Error);
    std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    DatabaseManager::RemoveStaleTemporaryFiles();
    engine::Engine eng;
    const auto m = ProgressManagers::AddTo(engine::GameObject::Create("Managers"));
    m.Load();
    auto* system = m.system;
    auto* characters = m.characters;
    auto* items = m.items;
    auto* records = m.records;

    engine::SetWriteObserver([](const std::string& path, const std::string& data) {
        Say("write " + path.substr(path.find_last_of('/') + 1) + " " + kill_protocol::Hash(data));
    });
    Say("ready");
    const auto diamonds = [&] { return items->itemModelForId(GameItem::Diamond)->amount; };
    for (;;) {
        switch (pick(6)) {
            case 0: {
                Say("begin gain");
                const auto card = GameItemManager::ItemIdForCharacterId(static_cast<CharacterId>(pick(4)));
                items->ChangeItems(
                    {{nullptr, GameItem::Diamond, 100 + pick(900)}, {nullptr, card, 1 + pick(2)}});
                break;
            }
            case 1: {
                Say("begin upgrade");
                auto& c = *characters->CharacterList[static_cast<std::size_t>(pick(4))];
                if (!c.statsList.empty())
                    characters->UpgradeStats(
                        c.statsList[static_cast<std::size_t>(pick(static_cast<int>(c.statsList.size())))]);
                break;
            }
            case 2:
                Say("begin unlock");
                characters->SetCurrentCharacterIndex(pick(4));
                characters->UnlockCurrentCharacter();
                break;
            case 3: {
                Say("begin record");
                const int level = 1 + pick(800);
                records->AddNewRecord(static_cast<GameMode>(pick(2)), static_cast<CharacterId>(pick(4)),
                                      level, static_cast<float>(pick(100000)) / 100.0f);
                // The result screen's order: the record, then the condition it meets.
                if (level >= SystemEnvironmentManager::HeroModeUnlockLevel)
                    system->HeroModeUnlockConditionMeet();
                break;
            }
            case 4:
                Say("begin hero");
                // The menu's purchase of the hero mode: the gain before the payment, as every purchase.
                if (!system->IsHeroModeUnlocked() &&
                    diamonds() >= SystemEnvironmentManager::HeroModeUnlockDiamond) {
                    system->UnlockHeroMode();
                    items->ChangeItemAmountBy(GameItem::Diamond,
                                              -SystemEnvironmentManager::HeroModeUnlockDiamond);
                }
                break;
            default:
                Say("begin play");
                system->IncreasePlayTimes();
                break;
        }
        Say("ack");
    }
}
