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
    _gameMode = mode;
    _charId = charId;
    _time = time;
    _levelScore = levelScore;
    _diamondScore = diamondScore;
    _bonusBoxNumber = bonusBoxNumber;
    isOpeningBonus = false;
    _boxItems.clear();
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
    Show(CompleteAdsPanel, false);
    ContinueAfterCompleteOffer();
}

void GamePlayUIController::ContinueAfterCompleteOffer() {
    if (_bonusBoxNumber > 0)
        ShowBonusMenu();
    else
        ShowResultMenu();
}

// ---- bonus pages ----

void GamePlayUIController::ShowBonusMenu() {
    if (resultShown_) return;
    Sound(AudioType::ButtonShow);
    ShowWidget(bgButton, true);
    SetBonusDoneButtonActive(false);
    DestroyChildren(_boxPanel.get());
    pageBoxCount_ = std::min(_bonusBoxNumber, BoxesPerPage);
    pageOpened_ = 0;
    if (_boxPanel && !_bonusBoxObject.empty())
        for (int i = 0; i < pageBoxCount_; ++i) {
            engine::GameObject* o =
                engine::Engine::Get().Instantiate(_bonusBoxObject, _boxPanel->transform());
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
    Show(_bonusPanel, true);
    // Whether this is the first page is known here, not when its opening animation ends: a Done tapped
    // during the animation must not start the rewards over.
    const bool firstPage = bonusPages_ == 0;
    ++bonusPages_;
    if (firstPage && _bonusPanel)
        UtilityMono::AnimateUIOpen(_bonusPanel.get(), [self = engine::Ref<GamePlayUIController>(this)] {
            if (self) self->isOpeningBonus = true;
        });
}

std::vector<BonusBoxController*> GamePlayUIController::pageBoxes() const {
    std::vector<BonusBoxController*> boxes;
    if (!_boxPanel) return boxes;
    for (engine::Transform* child : _boxPanel->transform()->children())
        if (!child->gameObject()->pendingDestroy())
            if (auto* box = child->gameObject()->GetComponent<BonusBoxController>()) boxes.push_back(box);
    return boxes;
}

void GamePlayUIController::OpenBonusBox(BonusBoxController* box) {
    if (!box || box->opened() || !bonusOpen_ || box->gameObject()->pendingDestroy()) return;
    GameItemManager* items = GameItemManager::Checked();
    if (!items) return;
    const ItemModel reward = items->RandomGenerateItemForBox(_levelScore);
    // The reward is the player's from this moment: the next box's draw already counts it (four cards at
    // most), and a game killed on the next page keeps it.
    keeper_.KeepBoxReward(reward);
    _boxItems.push_back(reward);
    box->SetupBonus(reward);
    Sound(AudioType::OpenBox);
    --_bonusBoxNumber;
    ++pageOpened_;
    if (pageOpened_ == pageBoxCount_) SetBonusDoneButtonActive(true);
}

void GamePlayUIController::SetBonusDoneButtonActive(bool active) {
    if (!_bonusDoneButton) return;
    _bonusDoneButton->interactable = active;
    if (auto* img = _bonusDoneButton->gameObject()->GetComponent<engine::Image>())
        img->color = active ? Utility::buttonActionColor : Utility::buttonDisableColor;
}

void GamePlayUIController::CompleteBonus() {
    // Only a page whose boxes are all open can be done, and only once.
    if (!bonusOpen_ || pageOpened_ < pageBoxCount_) return;
    Sound(AudioType::ButtonHigh);
    if (_bonusBoxNumber > 0) {
        ShowBonusMenu();
        return;
    }
    isOpeningBonus = false;
    bonusOpen_ = false;
    Show(_bonusPanel, false);
    ShowResultMenu();
}

// ---- the result ----

void GamePlayUIController::ShowResultMenu() {
    if (resultShown_) return;
    resultShown_ = true;
    keeper_.ReportResult();
    Sound(AudioType::ButtonShow);
    Show(endMenu, true);
    int total = 0;
    std::vector<RecordModel> modeRanking, charRanking;
    if (auto* items = GameItemManager::Checked())
        if (const ItemModel* d = items->itemModelForId(GameItem::Diamond)) total = d->amount;
    if (auto* records = GameRecordManager::Checked()) {
        if (auto r = records->RankingList(_gameMode)) modeRanking = *r;
        if (auto r = records->RankingList(_gameMode, _charId)) charRanking = *r;
    }
    if (ResultUIController)
        ResultUIController->ConfigureResult(_levelScore, _diamondScore, total, keeper_.recordId(),
                                            modeRanking, charRanking, _gameMode);
    ShowWidget(bgButton, true);
    if (endMenu) UtilityMono::AnimateUIOpen(endMenu.get(), {});
}

void GamePlayUIController::Restart() {
    Sound(AudioType::ButtonHigh);
    ShowWidget(bgButton, false);
    if (auto* g = GlobalManager::Checked())
        g->StartTransition(ToInt(SceneId::GameLoading), [] { engine::Time::SetTimeScale(1); });
}
