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
const std::string& CharacterDisplayName(const LanguageScript& t, CharacterId id);
// An ability as the menu's ability popup describes it ("Rocket: when the energy bar is full, ...").
const std::string& AbilityDescription(const LanguageScript& t, CharacterAbility id);
}  // namespace menu_texts
