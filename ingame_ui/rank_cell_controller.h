// RankCellController: one row of a ranking on the result panel: rank, the character's portrait and the level,
// tinted gold when it is this run's record.
#pragma once

#include <string>

#include "engine/object.h"

struct RecordModel;
namespace engine {
class Image;
class Text;
}  // namespace engine

class RankCellController : public engine::Component {
  public:
    static constexpr const char* Tag = "RankCell";

    engine::Ref<engine::Text> _rankText, _levelText;
    engine::Ref<engine::Image> _charPortraitImage;
    engine::Ref<engine::Image> _background;

    // An empty charSprite (a character the content does not know) shows no portrait.
    void ConfigureRank(const RecordModel& recordModel, const std::string& charSprite, int index,
                       bool isThisRecord);
};
