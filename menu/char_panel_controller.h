// CharPanelController: one page of the character carousel: the character's name, description and portrait
// (a partial one while locked, by the cards collected), its talent and ability buttons and one button per
// upgradable stat.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine
struct CharacterModel;
struct StatsModel;
class StatsPanelController;

class CharPanelController : public engine::Component {
  public:
    engine::Ref<engine::Text> charNameText, charDescText;
    engine::Ref<engine::Image> charImage;
    engine::Ref<engine::GameObject> statsPanel;      // holds the stat buttons
    std::string statsPrefab;                         // template of one stat button
    engine::Ref<engine::Button> skill1ButtonObject;  // the talent: a button with an image
    engine::Ref<engine::Button> skill2ButtonObject;  // the ability
    std::string skillUnlockImage;                    // shown on both while the character is locked

    std::shared_ptr<CharacterModel> CharacterModel_;
    std::vector<engine::Ref<StatsPanelController>> statsPanelControllerList;

    void SetupContentWithCharacter(std::shared_ptr<CharacterModel> characterModel);
    void RefreshContent();
    void RefreshStatsUI(const std::shared_ptr<CharacterModel>& characterModel);
    void RefreshStats() {}

    // Grants without charge and saves Character.dat (the menu's own flows pay through the manager).
    void HandleStatsUpgrade(StatsModel& statsModel);
    void UnlockAbility();
    void UnlockCharacter();

  private:
    // The steps of RefreshStatsUI: the name and story, the portrait and the two skill buttons, the rows
    // of stats.
    void ShowNameAndStory(const CharacterModel& c);
    void ShowPortraitAndSkills(const CharacterModel& c);
    void RebuildStatRows(const std::shared_ptr<CharacterModel>& characterModel);
};
