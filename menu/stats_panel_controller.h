// StatsPanelController: one stat button of a character page: the stat's picture and its grade out of the
// maximum, or the locked picture while the character is locked; a tap opens the stat's upgrade popup.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine
struct CharacterModel;
struct StatsModel;

class StatsPanelController : public engine::Component {
  public:
    engine::Ref<engine::Button> buttonObject;  // a button with an image
    engine::Ref<engine::Text> text;
    std::string unlockSprite;  // picture for a locked character

    // The stat is kept by its character, which the button keeps alive with it.
    void ConfigureStats(std::shared_ptr<CharacterModel> character, StatsModel& statsModel, bool charUnlocked);

    StatsModel* stats() const { return stats_; }

  private:
    std::shared_ptr<CharacterModel> character_;
    StatsModel* stats_ = nullptr;
};
