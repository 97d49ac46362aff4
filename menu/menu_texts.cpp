/*
 * Picks the one string of the given language that names a character or describes an ability, by
 * its id.
 */
#include "menu/menu_texts.h"

namespace menu_texts {

const std::string& CharacterDisplayName(const LanguageScript& t, CharacterId id) {
    // Static because a reference is returned: the empty text for an id such as Unknown must
    // outlive the call. The other results point into t and last only as long as it does.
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

const std::string& AbilityDescription(const LanguageScript& t, CharacterAbility id) {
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
