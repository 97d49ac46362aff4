/*
 * Fills the result panel from values handed in by the caller and keeps only one fact, whether the
 * run is a new best. Both rankings pass through one helper, which replaces the old rows and
 * reports on the top record. The mode's ranking decides the title, the burst and the sound; the
 * character's ranking is only displayed. The daily text has its own call, which also decides
 * whether it is visible.
 */
#include "ingame_ui/game_result_controller.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "ingame_ui/rank_cell_controller.h"
#include "persistence/character_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/localization_manager.h"
#include "scene/audio_manager.h"
#include "widgets/screen_widgets.h"
#include "widgets/ui_particle_effect.h"

namespace {
// Removes the rows of an earlier result and fills the container with one row per record. Returns the
// first record's level and whether it is this run's record.
std::pair<int, bool> FillRanking(engine::GameObject* panel, const std::string& cellPath,
                                 const std::vector<RecordModel>& records, const std::string& recordId) {
    // An empty ranking leaves this at level 0, so the caller then counts a level above 0 as a new
    // best.
    std::pair<int, bool> best{0, false};
    if (!panel) return best;
    screen_widgets::DestroyChildren(panel, RankCellController::Tag);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordModel& r = records[i];
        // A record without an identifier is not taken for this run's, even when recordId is empty.
        const bool mine = r.recordId && *r.recordId == recordId;
        // Relies on the list coming best first. It is read before the row is created, so a row
        // that fails to appear does not change the answer.
        if (i == 0) best = {r.level, mine};
        engine::GameObject* cell = engine::Engine::Get().Instantiate(cellPath, panel->transform());
        auto* rank = cell ? cell->GetComponent<RankCellController>() : nullptr;
        if (rank)
            rank->ConfigureRank(r, GameResultController::PortraitFor(r.charId), static_cast<int>(i), mine);
    }
    return best;
}
}  // namespace

// A gap anywhere on the way to the portrait gives an empty path, which ConfigureRank answers by
// hiding the picture.
std::string GameResultController::PortraitFor(CharacterId id) {
    CharacterManager* characters = CharacterManager::Checked();
    if (!characters) return {};
    const auto it = characters->CharacterDict.find(id);
    if (it == characters->CharacterDict.end() || !it->second || !it->second->characterInfoModel) return {};
    return it->second->characterInfoModel->portraitImage;
}

void GameResultController::ConfigureResult(int level, int collectedDiamond, int totalDiamond,
                                           const std::string& recordId,
                                           const std::vector<RecordModel>& gameRankList,
                                           const std::vector<RecordModel>& gameHeroRankList,
                                           GameMode /*mode*/) {
    if (_levelText) _levelText->text = std::to_string(level);
    if (_collectedDiamondText) _collectedDiamondText->text = std::to_string(collectedDiamond);
    if (_totalDiamondText) _totalDiamondText->text = std::to_string(totalDiamond);
    const auto [bestLevel, bestIsMine] =
        FillRanking(_gameRankPanel.get(), rankCellObject, gameRankList, recordId);
    FillRanking(_charRankPanel.get(), rankCellObject, gameHeroRankList, recordId);
    // The run was recorded before this panel opens, so its own record may already lead the list. A
    // run of 820 that leads with 820 is a new best through the second test; one that ties an older
    // 820 listed first is not.
    newBest_ = level > bestLevel || (level == bestLevel && bestIsMine);
    if (_scoreTitleText)
        if (auto* l = LocalizationManager::Checked(); l && l->LanguageScrpit)
            _scoreTitleText->text = newBest_ ? l->LanguageScrpit->ui_high_score : l->LanguageScrpit->ui_score;
    if (!newBest_) return;
    if (highScoreEffect) highScoreEffect->Emit(HighScoreParticles);
    if (auto* a = AudioManager::Checked()) a->PlayAudio(AudioType::HighScore);
}

// Gives two lines: the day's best, with the new-best words in front when this run set it, then the
// share line, which carries this run's own level and diamonds and not the best ones.
std::string GameResultController::DailyLines(const LanguageScript& t, const daily::DailyResult& r) {
    const std::string best =
        daily::Fill(t.ui_daily_best,
                    {{"level", std::to_string(r.best.bestLevel)},
                     {"diamonds", daily::Diamonds(t.ui_diamonds, t.ui_diamonds_one, r.best.bestDiamonds)}});
    return (r.newBest ? t.ui_daily_new_best + " " : "") + best + "\n" +
           daily::ShareLine(t.ui_daily_share, r.date, r.level,
                            daily::Diamonds(t.ui_diamonds, t.ui_diamonds_one, r.diamonds));
}

void GameResultController::ConfigureDaily(const std::optional<daily::DailyResult>& result) {
    if (!_dailyText) return;
    const auto* l = LocalizationManager::Checked();
    // Without a daily result or a language script the text is hidden, and its old words stay
    // unseen.
    _dailyText->gameObject()->SetActive(result && l && l->LanguageScrpit);
    if (result && l && l->LanguageScrpit) _dailyText->text = DailyLines(*l->LanguageScrpit, *result);
}
