// The end of a run on the gameplay screen: the completion offer when it is due, the bonus pages and their
// boxes, and the result panel with both rankings. The run is kept when the end menu opens and each box's
// reward when the box opens, so every step after that only shows what is already saved.
#include <algorithm>

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ingame_ui/bonus_box_controller.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "ingame_ui/game_result_controller.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "scene/utility.h"
#include "scene/utility_mono.h"
#include "widgets/screen_widgets.h"

using namespace screen_widgets;

namespace {
using Env = SystemEnvironmentManager;
}

void GamePlayUIController::ShowEndMenu(GameMode mode, CharacterId charId, float time, int levelScore,
                                       int diamondScore, int bonusBoxNumber) {
    if (runOver_) return;
    runOver_ = true;
    endOfRun.gameMode = mode;
    endOfRun.charId = charId;
    endOfRun.time = time;
    endOfRun.levelScore = levelScore;
    endOfRun.diamondScore = diamondScore;
    endOfRun.bonusBoxNumber = bonusBoxNumber;
    endOfRun.isOpeningBonus = false;
    endOfRun.boxItems.clear();
    // A run can end before its first level (a fall from the start): nothing may be picked or offered now,
    // and the first run's tutorial, if still up, would cover the end menu.
    CloseGameItemPicker();
    ConfirmTutorial();
    if (!startAdvert_) ConfigureStartAd(false);

    if (mode == GameMode::Hero || mode == GameMode::Arcade) FillTopTexts(mode);

    // Saved before anything else can happen to the run: killing the game from here on loses nothing of it.
    keeper_.KeepRun({mode, charId, time, levelScore, diamondScore, bonusBoxNumber});

    AdsManager* ads = AdsManager::Checked();
    if (Env::CheckEventReady(Env::Event_Key_Ads_Reward_Game_Complete_Threshold,
                             Env::Complete_Ads_Threshold_Time) &&
        ads && AdsManager::IsReady(ads->rewardedAdComplete)) {
        ShowCompleteAdPanel();
        return;
    }
    Show(adverts.completePanel, false);
    ContinueAfterCompleteOffer();
}

void GamePlayUIController::ContinueAfterCompleteOffer() {
    if (endOfRun.bonusBoxNumber > 0)
        ShowBonusMenu();
    else
        ShowResultMenu();
}

// ---- bonus pages ----

void GamePlayUIController::ShowBonusMenu() {
    if (resultShown_) return;
    Sound(AudioType::ButtonShow);
    ShowWidget(display.bgButton, true);
    SetBonusDoneButtonActive(false);
    DestroyChildren(endOfRun.boxPanel.get());
    pageBoxCount_ = std::min(endOfRun.bonusBoxNumber, BoxesPerPage);
    pageOpened_ = 0;
    if (endOfRun.boxPanel && !endOfRun.bonusBoxObject.empty())
        for (int i = 0; i < pageBoxCount_; ++i) {
            engine::GameObject* o =
                engine::Engine::Get().Instantiate(endOfRun.bonusBoxObject, endOfRun.boxPanel->transform());
            auto* box = o ? o->GetComponent<BonusBoxController>() : nullptr;
            if (!box) continue;
            box->InitializeBonusBox();
            engine::Ref<BonusBoxController> ref(box);
            if (box->_openButton)
                box->_openButton->onClick.AddListener(
                    [this, ref] {
                        if (ref) OpenBonusBox(ref.get());
                    },
                    this);
        }
    bonusOpen_ = true;
    Show(endOfRun.bonusPanel, true);
    // Whether this is the first page is known here, not when its opening animation ends: a Done tapped
    // during the animation must not start the rewards over.
    const bool firstPage = bonusPages_ == 0;
    ++bonusPages_;
    if (firstPage && endOfRun.bonusPanel)
        UtilityMono::AnimateUIOpen(endOfRun.bonusPanel.get(),
                                   [self = engine::Ref<GamePlayUIController>(this)] {
                                       if (self) self->endOfRun.isOpeningBonus = true;
                                   });
}

std::vector<BonusBoxController*> GamePlayUIController::pageBoxes() const {
    std::vector<BonusBoxController*> boxes;
    if (!endOfRun.boxPanel) return boxes;
    for (engine::Transform* child : endOfRun.boxPanel->transform()->children())
        if (!child->gameObject()->pendingDestroy())
            if (auto* box = child->gameObject()->GetComponent<BonusBoxController>()) boxes.push_back(box);
    return boxes;
}

void GamePlayUIController::OpenBonusBox(BonusBoxController* box) {
    if (!box || box->opened() || !bonusOpen_ || box->gameObject()->pendingDestroy()) return;
    GameItemManager* items = GameItemManager::Checked();
    if (!items) return;
    const ItemModel reward = items->RandomGenerateItemForBox(endOfRun.levelScore);
    // The reward is the player's from this moment: the next box's draw already counts it (four cards at
    // most), and a game killed on the next page keeps it.
    keeper_.KeepBoxReward(reward);
    endOfRun.boxItems.push_back(reward);
    box->SetupBonus(reward);
    Sound(AudioType::OpenBox);
    --endOfRun.bonusBoxNumber;
    ++pageOpened_;
    if (pageOpened_ == pageBoxCount_) SetBonusDoneButtonActive(true);
}

void GamePlayUIController::SetBonusDoneButtonActive(bool active) {
    if (!endOfRun.bonusDoneButton) return;
    endOfRun.bonusDoneButton->interactable = active;
    if (auto* img = endOfRun.bonusDoneButton->gameObject()->GetComponent<engine::Image>())
        img->color = active ? Utility::buttonActionColor : Utility::buttonDisableColor;
}

void GamePlayUIController::CompleteBonus() {
    // Only a page whose boxes are all open can be done, and only once.
    if (!bonusOpen_ || pageOpened_ < pageBoxCount_) return;
    Sound(AudioType::ButtonHigh);
    if (endOfRun.bonusBoxNumber > 0) {
        ShowBonusMenu();
        return;
    }
    endOfRun.isOpeningBonus = false;
    bonusOpen_ = false;
    Show(endOfRun.bonusPanel, false);
    ShowResultMenu();
}

// ---- the result ----

void GamePlayUIController::ShowResultMenu() {
    if (resultShown_) return;
    resultShown_ = true;
    keeper_.ReportResult();
    Sound(AudioType::ButtonShow);
    Show(endOfRun.endMenu, true);
    int total = 0;
    std::vector<RecordModel> modeRanking, charRanking;
    if (auto* items = GameItemManager::Checked())
        if (const ItemModel* d = items->itemModelForId(GameItem::Diamond)) total = d->amount;
    if (auto* records = GameRecordManager::Checked()) {
        if (auto r = records->RankingList(endOfRun.gameMode)) modeRanking = *r;
        if (auto r = records->RankingList(endOfRun.gameMode, endOfRun.charId)) charRanking = *r;
    }
    if (endOfRun.result)
        endOfRun.result->ConfigureResult(endOfRun.levelScore, endOfRun.diamondScore, total,
                                         keeper_.recordId(), modeRanking, charRanking, endOfRun.gameMode);
    if (endOfRun.result) endOfRun.result->ConfigureDaily(keeper_.dailyResult());
    ShowWidget(display.bgButton, true);
    if (endOfRun.endMenu) UtilityMono::AnimateUIOpen(endOfRun.endMenu.get(), {});
}

void GamePlayUIController::Restart() {
    Sound(AudioType::ButtonHigh);
    ShowWidget(display.bgButton, false);
    if (auto* g = GlobalManager::Checked())
        g->StartTransition(ToInt(SceneId::GameLoading), [] { engine::Time::SetTimeScale(1); });
}
