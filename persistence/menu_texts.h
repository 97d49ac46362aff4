// The interface texts of the language in force, for the menu's classes; empty texts before the language is
// loaded (tools and tests without a localization manager).
#pragma once

#include <string>

#include "persistence/localization_manager.h"
#include "vocabulary/vocabulary.h"

namespace menu_texts {
inline const LanguageScript& Texts() {
    static const LanguageScript empty;
    auto* l = LocalizationManager::Instance;
    return l && l->LanguageScrpit ? *l->LanguageScrpit : empty;
}

// A character's name as the menu shows it ("Baby"); empty for an id that is no character.
inline const std::string& CharacterDisplayName(const LanguageScript& t, CharacterId id) {
    static const std::string none;
    switch (id) {
        case CharacterId::Robin:
            return t.hero_name_robin;
        case CharacterId::Molly:
            return t.hero_name_molly;
        case CharacterId::Baby:
            return t.hero_name_baby;
        case CharacterId::Bird:
            return t.hero_name_bird;
        default:
            return none;
    }
}

// An ability as the menu's ability popup describes it ("Rocket: when the energy bar is full, ...").
inline const std::string& AbilityDescription(const LanguageScript& t, CharacterAbility id) {
    static const std::string none;
    switch (id) {
        case CharacterAbility::Life:
            return t.ability_desc_life;
        case CharacterAbility::Rocket:
            return t.ability_desc_rocket;
        case CharacterAbility::Bomb:
            return t.ability_desc_bomb;
        case CharacterAbility::Magnet:
            return t.ability_desc_magnet;
        default:
            return none;
    }
}

}  // namespace menu_texts
