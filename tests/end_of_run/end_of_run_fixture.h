// A whole game run to its end on the headless backend, with the local advert stand-in answering quickly:
// helpers to end a run, tap through the end menu, pick an item and read back what was saved and reported.
#pragma once

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "ads/ads_settings.h"
#include "ads/simulated_advert_panel.h"
#include "ingame_ui/bonus_box_controller.h"
#include "ingame_ui/game_item_picker_controller.h"
#include "ingame_ui/game_result_controller.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "run/run_fixture.h"
#include "widgets/ui_particle_effect.h"

class EndOfRunTest : public RunTest {
  protected:
    EndOfRunTest() {
        AdsSettings::Overrides& o = AdsSettings::CommandLine();
        o.loadDelaySeconds = 0.2;
        o.rewardSeconds = 1;
    }

    // After start-up (and whatever a test sets up then): through the loading screen into an Arcade run.
    void GoToRun() {
        GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
        ReachGameScene();
        Frame();
    }
    // Start-up, a start advert asked for (as the menu would) and loaded, then the run.
    void StartRunWithStartAdvert() {
        StartUp();
        Frame();
        AdsManager::Instance()->LoadRewardAds(RewardAdsPlace::GameStart);
        GoToRun();
    }
    // The run as far as its start: analytics ready, the tutorial out of the way, the world cleared.
    void Prepare() {
        Seconds(1);
        screen()->ConfirmTutorial();
        ClearWorld();
    }
    // Climbs `levels` levels, collects, and ends the run in the lava; returns once the end menu is open.
    void ClimbAndDie(int levels, int diamonds, int boxes) {
        for (int i = 0; i < levels; ++i) HopUpOnce();
        if (diamonds) status()->IncreaseDiamondNumber(diamonds);
        if (boxes) status()->IncreaseBoxNumber(boxes);
        Seconds(0.3f);  // the completion advert asked for at the first level has loaded
        DropLavaOnPlayer();
        ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
        Seconds(0.4f);  // panels have finished opening
    }
    // Opens every box, page after page, and confirms each page.
    void OpenEveryBox() {
        for (int page = 0; page < 100 && screen()->bonusOpen(); ++page) {
            Seconds(0.4f);
            for (BonusBoxController* box : screen()->pageBoxes()) Tap(box->gameObject());
            Tap(screen()->endOfRun.bonusDoneButton->gameObject());
        }
    }
    void TapButton(const engine::Ref<engine::Button>& b) { Tap(b->gameObject()); }

    SimulatedAdvertPanel* AdvertPanel() const {
        engine::GameObject* o = engine::GameObject::Find("SimulatedAdvert");
        return o ? o->GetComponent<SimulatedAdvertPanel>() : nullptr;
    }
    void CloseAdvert() {
        ASSERT_NE(AdvertPanel(), nullptr);
        Tap(AdvertPanel()->closeButton()->gameObject());
        Seconds(0.4f);
    }

    // Picks the item through the picker: the item button, the item's cell, confirm.
    void PickThroughPicker(GameItem id) {
        TapButton(screen()->display.pickItemButton);
        Seconds(0.4f);
        ASSERT_TRUE(screen()->pickerOpen());
        for (engine::Transform* t : screen()->picker.scrollViewContent->transform()->children())
            if (auto* cell = t->gameObject()->GetComponent<GameItemPickerController>();
                cell && cell->itemId == id)
                TapButton(cell->_pickButton);
        TapButton(screen()->picker.confirmButton);
    }

    static int Count(GameItem id) {
        const ItemModel* m = GameItemManager::Instance()->itemModelForId(id);
        return m ? m->amount : 0;
    }
    // Counts as GameItem.dat holds them now.
    std::map<int, int> Saved() const {
        std::map<int, int> out;
        const std::string text = DatabaseManager::Instance()->LoadLocalToJson(DatabasefileType::GameItem);
        if (text.empty()) return out;
        for (const auto& e : nlohmann::json::parse(text)) out[e["id"].get<int>()] = e["amount"].get<int>();
        return out;
    }
    std::map<int, int> Held() const {
        std::map<int, int> out;
        for (const auto& [id, m] : GameItemManager::Instance()->ItemDict) out[ToInt(id)] = m.amount;
        return out;
    }
    static std::vector<nlohmann::json> Events() {
        std::vector<nlohmann::json> out;
        std::ifstream in(AnalyticsService::FilePath());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    static int EventCount(const std::string& name) {
        int n = 0;
        for (const auto& e : Events()) n += e["event"] == name;
        return n;
    }
    static std::size_t Records() {
        std::size_t n = 0;
        for (const auto& [mode, chars] : GameRecordManager::Instance()->RecordDict)
            for (const auto& [c, list] : chars) n += list.size();
        return n;
    }
};
