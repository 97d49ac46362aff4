// hopspire in the browser: the page's query string becomes the command line's options (--seed, --lang,
// --script, --replay, --json), the engine gets the game's content from the preloaded pack, saves go to
// the folder the page keeps in IndexedDB, and the frames run on the page's animation frames.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/hopspire/options.h"
#include "app/hopspire/run_session.h"
#include "content/content.h"
#include "engine/assets.h"
#include "engine/backend/web/web_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "ingame_ui/bonus_box_controller.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "menu/main_menu_ui_controller.h"
#include "menu/menu_button_controller.h"
#include "persistence/database_manager.h"
#include "persistence/game_record_manager.h"
#include "replay/replay_player.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "run/gameloading_controller.h"
#include "run/player_controller.h"
#include "scene/global_manager.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "vocabulary/vocabulary.h"
#include "world/platform_controller.h"

#ifndef HOPSPIRE_VERSION
#define HOPSPIRE_VERSION "0.0.0"
#endif

namespace {

// Shown on the page in place of the game, and on the console after the log lines the page held till now.
EM_JS(void, ShowFatal, (const char* line), {
    var text = UTF8ToString(line);
    if (Module['onFatal']) Module['onFatal'](text);
    console.error(text);
});

struct Page {
    engine::Engine engine;
    std::unique_ptr<RunSession> session;
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<engine::web::WebBackend> backend;
    bool reported = false;
};
Page* page = nullptr;  // lives as long as the page

void ReportEnd(const GameOptions& options) {
    if (page->reported) return;
    if (page->player) {
        if (!page->player->done()) return;
        page->reported = true;
        std::printf("%s\n", page->session->ReportLine(false, DatabaseManager::AllProgressSaved()).c_str());
        if (!page->player->matches())
            std::printf("hopspire: %s: the run ended differently from the recording: %s\n",
                        options.replay.c_str(),
                        DescribeEndDifference(page->player->replay().end, page->player->result()).c_str());
        page->backend->SetLiveInput(true);
        page->backend->SetFrameTime({});
        return;
    }
    if (!page->session->runEnded()) return;
    page->reported = true;
    if (options.json)
        std::printf("%s\n", page->session->ReportLine(false, DatabaseManager::AllProgressSaved()).c_str());
}

// Where a widget is, in layout units; null when it is not showing.
nlohmann::json PlaceOf(const engine::GameObject* widget) {
    if (!widget || !widget->activeInHierarchy()) return nullptr;
    auto* rect = widget->GetComponent<engine::RectTransform>();
    if (!rect) return nullptr;
    const engine::Vector2 at = rect->CanvasPosition();
    return {at.x, at.y};
}

}  // namespace

// The game's state for the page's tools and tests: the scene, the run, the best levels, the language, and
// where the buttons a player taps are (layout units, 720 x 1280 from the lower left).
extern "C" EMSCRIPTEN_KEEPALIVE const char* hs_game_status() {
    static std::string line;
    nlohmann::json j;
    j["scene"] = page ? page->engine.activeScene() : -1;
    const engine::SystemLanguage lang = engine::CurrentSystemLanguage();
    j["language"] =
        lang == engine::SystemLanguage::ChineseSimplified || lang == engine::SystemLanguage::Chinese ? "zh-CN"
                                                                                                     : "en";
    if (auto* status = GamePlayStatusManager::Instance()) {
        j["level"] = status->PlayerCurrentLevelCounter;
        // The player's column and the columns of the platforms one level up: where a hop can land.
        nlohmann::json ahead = nlohmann::json::array();
        for (engine::GameObject* o : page->engine.objects()) {
            if (o->GetComponent<PlayerController>()) {
                const engine::Vector3 at = o->transform()->position();
                j["player"] = {at.x, at.y};
                j["column"] = grid::NearestColumn(at.x);
            }
            if (auto* platform = o->GetComponent<PlatformController>();
                platform && platform->dataModel.level == status->PlayerCurrentLevelCounter + 1)
                ahead.push_back(platform->dataModel.Index);
        }
        j["ahead"] = ahead;
    }
    if (auto* records = GameRecordManager::Instance()) {
        j["bestArcade"] = records->BestLevel(GameMode::Arcade);
        j["bestHero"] = records->BestLevel(GameMode::Hero);
    }
    if (page && page->session) j["runEnded"] = page->session->runEnded();
    nlohmann::json taps = nlohmann::json::object();
    if (auto* menu = MainMenuUIController::Instance())
        if (menu->_ArcadeModeMenu) taps["arcade"] = PlaceOf(menu->_ArcadeModeMenu->gameObject());
    if (engine::GameObject* canvas = engine::GameObject::Find(names::object::Canvas))
        if (auto* loading = canvas->GetComponent<GameloadingController>(); loading && loading->_startButton) {
            taps["start"] =
                loading->loadingComplete() ? PlaceOf(loading->_startButton->gameObject()) : nullptr;
            if (loading->loadingComplete() && loading->_loadingBarText)
                j["loadingText"] = loading->_loadingBarText->text;
        }
    if (auto* ui = GamePlayUIController::Instance()) {
        if (ui->display.leftJumpButton) taps["left"] = PlaceOf(ui->display.leftJumpButton->gameObject());
        if (ui->display.rightJumpButton) taps["right"] = PlaceOf(ui->display.rightJumpButton->gameObject());
        if (ui->display.tutorialPanel && ui->display.tutorialPanel->activeInHierarchy() &&
            ui->display.tutorialConfirmButton) {
            taps["tutorial"] = PlaceOf(ui->display.tutorialConfirmButton->gameObject());
            if (ui->display.textTutorialLeftJump) j["tutorialLeft"] = ui->display.textTutorialLeftJump->text;
        }
        j["endMenu"] = ui->endMenuShown();
        j["resultShown"] = ui->resultShown();
        if (ui->completeOfferOpen() && ui->adverts.completeCancelButton)
            taps["declineOffer"] = PlaceOf(ui->adverts.completeCancelButton->gameObject());
        if (ui->bonusOpen()) {
            for (BonusBoxController* box : ui->pageBoxes())
                if (!box->opened()) {
                    taps["box"] = PlaceOf(box->gameObject());
                    break;
                }
            if (ui->endOfRun.bonusDoneButton && ui->endOfRun.bonusDoneButton->IsInteractable())
                taps["bonusDone"] = PlaceOf(ui->endOfRun.bonusDoneButton->gameObject());
        }
    }
    j["taps"] = taps;
    // The smallest button showing, in layout units, and its name: touch targets must suit a finger.
    if (page) {
        float smallest = 1e9f;
        std::string name;
        for (engine::GameObject* o : page->engine.objects()) {
            auto* button = o->GetComponent<engine::Button>();
            auto* rect = o->GetComponent<engine::RectTransform>();
            if (!button || !rect || !o->activeInHierarchy()) continue;
            const engine::Rect r = rect->CanvasRect();
            if (std::min(r.width, r.height) < smallest)
                smallest = std::min(r.width, r.height), name = o->name();
        }
        if (!name.empty()) j["smallestButton"] = {{"name", name}, {"size", smallest}};
    }
    line = j.dump();
    return line.c_str();
}

int main(int argc, char** argv) {
    engine::SetApplicationFolderName("hopspire");
    engine::Assets::SetRoot("/content");
    // The content comes as one pack (app/web/CMakeLists.txt): read once, no folder walks.
    try {
        engine::Assets::MountPack("/content/content.pack");
    } catch (const engine::ContentError& e) {
        ShowFatal((std::string("hopspire: bad content: ") + e.what()).c_str());
        return 2;
    }
    engine::SetDataFolder(std::string(engine::web::kPersistentFolder) + "/hopspire");
    // --json prints the end of a run that the player plays, so here it needs no --play.
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    args.erase(std::remove(args.begin(), args.end(), "--json"), args.end());
    std::string error;
    auto parsed = ParseGameOptions(args, error);
    if (!parsed) {
        ShowFatal(("hopspire: " + error).c_str());
        return 2;
    }
    static GameOptions options = *parsed;
    options.json = json;
    if (!options.lang.empty()) engine::SetLanguageOverride(options.lang);

    std::optional<Replay> replay;
    if (!options.replay.empty()) {
        replay = Replay::Load(options.replay, error);
        if (!replay) {
            ShowFatal(("hopspire: " + error).c_str());
            return 2;
        }
        if (replay->setup.version != HOPSPIRE_VERSION) {
            ShowFatal(("hopspire: a replay of version " + replay->setup.version + "; this is version " +
                       HOPSPIRE_VERSION)
                          .c_str());
            return 2;
        }
        // A replay keeps to a folder of its own, so the player's progress is neither read nor touched.
        engine::SetDataFolder("/tmp/hopspire-replay");
    }
    const std::uint64_t seed = SeedSession(options, replay);

    std::vector<ScriptEvent> script;
    if (!options.script.empty()) {
        auto events = ReadInputScript(options.script, error);
        if (!events) {
            ShowFatal(("hopspire: " + error).c_str());
            return 2;
        }
        script = std::move(*events);
    }
    DatabaseManager::RemoveStaleTemporaryFiles();

    page = new Page;
    page->session = std::make_unique<RunSession>(page->engine, options, std::move(script), seed);
    if (replay) {
        page->player = std::make_unique<ReplayPlayer>(page->engine, std::move(*replay));
        page->player->BeforeStartUp();
        page->session->UseReplay(page->player.get());
    }
    page->backend = std::make_unique<engine::web::WebBackend>(page->engine);
    std::optional<std::string> refused;  // --play of a locked mode, a locked --character
    try {
        RegisterGameContent(page->engine);
        page->engine.LoadScene(kStartUpSceneIndex);
        if (page->player)
            page->player->AfterStartUp();
        else
            refused = page->session->ApplyStartUpOptions();
    } catch (const engine::ContentError& e) {
        ShowFatal((std::string("hopspire: bad content: ") + e.what()).c_str());
        return 2;
    }
    if (refused) {
        ShowFatal(("hopspire: " + *refused).c_str());
        return 2;
    }
    auto& backend = *page->backend;
    backend.SetBeforeStep([] { page->session->BeforeFrame(); });
    backend.SetAfterStep([] {
        page->session->AfterFrame();
        ReportEnd(options);
    });
    if (page->player) {
        backend.SetLiveInput(false);
        ReplayPlayer* player = page->player.get();
        backend.SetFrameTime([player](float measured) { return player->FrameSeconds(measured); });
    }
    // The page may go away at any moment: a save that failed gets its last try while it still can.
    backend.SetOnHide([] { DatabaseManager::FlushAllBeforeQuit(); });
    backend.SetOnContentError(
        [](const std::string& line) { ShowFatal(("hopspire: bad content: " + line).c_str()); });
    backend.Start();
    return 0;
}
