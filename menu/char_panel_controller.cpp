/*
 * Shows one character in the menu: name, description, portrait, two skill buttons and a row for
 * each stat. The character is held by shared pointer, and a refresh draws the whole page again
 * from it. Upgrades and unlocks change the model first, then save it and refresh, so the page
 * follows the data. Until a character is set, a refresh does nothing.
 */
#include "menu/char_panel_controller.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "menu/main_menu_ui_controller.h"
#include "menu/stats_panel_controller.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/menu_texts.h"

using menu_texts::Texts;

// A null character is stored but draws nothing, so the page keeps what it showed before.
void CharPanelController::SetupContentWithCharacter(std::shared_ptr<CharacterModel> characterModel) {
    CharacterModel_ = std::move(characterModel);
    RefreshStatsUI(CharacterModel_);
}

void CharPanelController::RefreshContent() {
    RefreshStatsUI(CharacterModel_);
}

namespace {
void SetButtonPicture(const engine::Ref<engine::Button>& b, const std::string& picture) {
    if (!b) return;
    if (auto* img = b->gameObject()->GetComponent<engine::Image>()) img->SetPicture(picture);
}
}  // namespace

void CharPanelController::RefreshStatsUI(const std::shared_ptr<CharacterModel>& characterModel) {
    if (!characterModel) return;
    ShowNameAndStory(*characterModel);
    ShowPortraitAndSkills(*characterModel);
    RebuildStatRows(characterModel);
}

void CharPanelController::ShowNameAndStory(const CharacterModel& c) {
    const LanguageScript& t = Texts();
    // These stay null for a character the switch does not list, and the two texts are then left as
    // they are.
    const std::string* name = nullptr;
    const std::string* desc = nullptr;
    switch (c.id) {
        case CharacterId::Robin:
            name = &t.hero_name_robin, desc = &t.hero_desc_robin;
            break;
        case CharacterId::Molly:
            name = &t.hero_name_molly, desc = &t.hero_desc_molly;
            break;
        case CharacterId::Baby:
            name = &t.hero_name_baby, desc = &t.hero_desc_baby;
            break;
        case CharacterId::Bird:
            name = &t.hero_name_bird, desc = &t.hero_desc_bird;
            break;
        default:
            break;
    }
    if (name && charNameText) charNameText->text = *name;
    if (desc && charDescText) charDescText->text = *desc;
}

// A locked character shows the cards collected so far as a partial portrait and both skills as locked.
void CharPanelController::ShowPortraitAndSkills(const CharacterModel& c) {
    if (skill1ButtonObject) skill1ButtonObject->interactable = true;
    const CharacterInfoModel* info = c.characterInfoModel.get();
    const auto talent = info ? info->talentInfoModel : nullptr;
    const auto ability = info ? info->abilityInfoModel : nullptr;
    const bool unlocked = c.characterUnlock;
    if (info) {
        if (unlocked) {
            if (charImage) charImage->SetPicture(info->portraitImage);
            if (talent) SetButtonPicture(skill1ButtonObject, talent->icon);
            if (ability) SetButtonPicture(skill2ButtonObject, ability->icon);
        } else {
            // Without an item manager the character counts as having no cards.
            const int cards =
                GameItemManager::Checked() ? GameItemManager::Checked()->NumberOfCardsDidCollect(c.id) : 0;
            if (charImage)
                charImage->SetPicture(cards >= 0 && cards <= 3 ? info->PartialPortrait(cards)
                                                               : info->portraitImage);
            SetButtonPicture(skill1ButtonObject, skillUnlockImage);
            SetButtonPicture(skill2ButtonObject, skillUnlockImage);
        }
    }
    // A skill whose id is None counts as no skill, and its button is hidden. The lock plays no
    // part: a locked character with a talent still shows the button, with the locked picture.
    const bool hasTalent = talent && talent->id != CharacterTalent::None;
    const bool hasAbility = ability && ability->id != CharacterAbility::None;
    if (skill1ButtonObject) skill1ButtonObject->gameObject()->SetActive(hasTalent);
    if (skill2ButtonObject) skill2ButtonObject->gameObject()->SetActive(hasAbility);

    if (skill1ButtonObject) {
        // Each refresh binds the button anew. If the old listeners stayed, one tap after three
        // refreshes would ask for the popup three times.
        skill1ButtonObject->onClick.RemoveAllListeners();
        // The listener holds its own shared copy of the talent, so the pointer it passes on stays
        // valid. The unlocked state is also copied, which is why an unlock has to be followed by a
        // refresh.
        skill1ButtonObject->onClick.AddListener(
            [talent, unlocked] {
                if (auto* menu = MainMenuUIController::Instance())
                    menu->ShowTalentInfoPopup(talent.get(), unlocked);
            },
            this);
    }
    if (skill2ButtonObject) {
        skill2ButtonObject->onClick.RemoveAllListeners();
        skill2ButtonObject->onClick.AddListener(
            [ability, unlocked] {
                if (auto* menu = MainMenuUIController::Instance())
                    menu->ShowAbilityInfoPopup(ability.get(), unlocked);
            },
            this);
    }
}

// Reads the model without a null test, because RefreshStatsUI has already turned null away.
void CharPanelController::RebuildStatRows(const std::shared_ptr<CharacterModel>& characterModel) {
    const bool unlocked = characterModel->characterUnlock;
    // The old buttons leave the layout at once; they are destroyed at the end of the frame.
    for (const auto& s : statsPanelControllerList)
        if (s) {
            s->gameObject()->SetActive(false);
            engine::Destroy(s->gameObject());
        }
    // Emptied before the early return, so the list does not keep rows that are due for
    // destruction.
    statsPanelControllerList.clear();
    if (!statsPanel || statsPrefab.empty()) return;
    // Taken by reference, so each row is given the model's own stat and not a copy that an upgrade
    // would change in vain.
    for (StatsModel& stat : characterModel->statsList) {
        engine::GameObject* o = engine::Engine::Get().Instantiate(statsPrefab, statsPanel->transform());
        auto* sp = o ? o->GetComponent<StatsPanelController>() : nullptr;
        if (!sp) continue;
        statsPanelControllerList.push_back(sp);
        sp->ConfigureStats(characterModel, stat, unlocked);
    }
}

// Raises the grade by one up to the stat's maximum: with a maximum of 5, grade 4 becomes 5 and
// then stays there. Without stat information the maximum is 0, so a grade of 0 does not rise. The
// refresh and the save happen either way.
void CharPanelController::HandleStatsUpgrade(StatsModel& statsModel) {
    const int max = statsModel.charStatsInfoModel ? statsModel.charStatsInfoModel->maxLevel : 0;
    if (statsModel.charStatsGrade < max) ++statsModel.charStatsGrade;
    // This replaces the stat rows, so a caller must not hold on to the earlier ones.
    RefreshContent();
    if (auto* cm = CharacterManager::Checked()) cm->PersistCharacterData();
}

// The flag is set on the shared model, so whoever else holds the same character sees it too.
void CharPanelController::UnlockAbility() {
    if (!CharacterModel_) return;
    CharacterModel_->abilityUnlock = true;
    if (auto* cm = CharacterManager::Checked()) cm->PersistCharacterData();
    RefreshContent();
}

void CharPanelController::UnlockCharacter() {
    if (!CharacterModel_) return;
    CharacterModel_->characterUnlock = true;
    if (auto* cm = CharacterManager::Checked()) cm->PersistCharacterData();
    // Swaps the partial portrait and the locked pictures for the real ones, and binds the skill
    // buttons again with the new state.
    RefreshContent();
}
