// GameResultController: the result panel of the end menu: the level reached, the diamonds of the run and in
// total, the ranking of the mode and the ranking of the mode for the character (this run's rows tinted), and
// the title that celebrates a new best.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "persistence/daily_climb.h"
#include "vocabulary/vocabulary.h"

struct RecordModel;
struct LanguageScript;
namespace engine {
class Text;
}
class UIParticleEffect;

class GameResultController : public engine::Component {
  public:
    engine::Ref<engine::Text> _scoreTitleText, _levelText, _collectedDiamondText, _totalDiamondText;
    engine::Ref<engine::GameObject> _gameRankPanel, _charRankPanel;
    // Shown only after a run of the day's climb: the day's best and the line to share.
    engine::Ref<engine::Text> _dailyText;
    std::string rankCellObject;  // template path of one rank row (tagged "RankCell")
    // The high-score burst, at the top edge of the view.
    engine::Ref<UIParticleEffect> highScoreEffect;
    static constexpr int HighScoreParticles = 150;

    // gameRankList is the ranking of the mode, gameHeroRankList the mode's ranking for the character; `mode`
    // is not used.
    void ConfigureResult(int level, int collectedDiamond, int totalDiamond, const std::string& recordId,
                         const std::vector<RecordModel>& gameRankList,
                         const std::vector<RecordModel>& gameHeroRankList, GameMode mode);

    // The daily lines for a run of the day's climb; hidden for any other run.
    void ConfigureDaily(const std::optional<daily::DailyResult>& result);
    // What they say: the day's best (or that this run is the day's new best) and the line to share.
    static std::string DailyLines(const LanguageScript& t, const daily::DailyResult& result);

    bool newBest() const { return newBest_; }

    // The portrait of a character's information, empty for a character the content does not know.
    static std::string PortraitFor(CharacterId id);

  private:
    bool newBest_ = false;
};
