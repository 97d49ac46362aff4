// LanguageScript, the named interface texts of one language (the data assets
// "Localization/LanguageObjects/EN" and ".../CN"), and LocalizationManager, which picks one at start-up.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/single_instance.h"
#include "engine/assets.h"
#include "engine/object.h"
#include "engine/ui_event.h"

// Every text, in the order the assets declare them.
#define HOPSPIRE_LANGUAGE_TEXTS(X)    \
    X(ui_start)                       \
    X(ui_settings)                    \
    X(ui_item_Select)                 \
    X(ui_confirm)                     \
    X(ui_menu)                        \
    X(ui_resume)                      \
    X(ui_high_score_bar)              \
    X(ui_gift)                        \
    X(ui_done)                        \
    X(ui_score)                       \
    X(ui_diamond_collected)           \
    X(ui_diamond_total)               \
    X(ui_top_game)                    \
    X(ui_top_hero)                    \
    X(ui_restart)                     \
    X(ui_high_score)                  \
    X(ui_upgrade)                     \
    X(ui_ok)                          \
    X(ui_unlock)                      \
    X(ui_upgrade_button_max)          \
    X(ui_upgrade_max_desc)            \
    X(ui_upgrade_title)               \
    X(ui_mode_arcade_short)           \
    X(ui_mode_hero_short)             \
    X(ui_text_loading)                \
    X(ui_text_loading_complete)       \
    X(ui_talent_title)                \
    X(ui_ability_title)               \
    X(ui_stats_title)                 \
    X(ui_desc_unlock)                 \
    X(ui_desc_char_unlock)            \
    X(ui_stats_upgrade)               \
    X(hero_name_robin)                \
    X(hero_name_molly)                \
    X(hero_name_baby)                 \
    X(hero_name_bird)                 \
    X(ui_ad_complete_title)           \
    X(ui_ad_complete_get)             \
    X(ui_ad_complete_cancel)          \
    X(ui_menu_hero_unlock_condition)  \
    X(ui_menu_title_arcade)           \
    X(ui_menu_title_hero)             \
    X(ui_menu_title_setting)          \
    X(ui_daily)                       \
    X(ui_daily_title)                 \
    X(ui_daily_today)                 \
    X(ui_daily_best)                  \
    X(ui_daily_no_run)                \
    X(ui_daily_past)                  \
    X(ui_daily_day)                   \
    X(ui_daily_play)                  \
    X(ui_daily_new_best)              \
    X(ui_daily_share)                 \
    X(ui_diamonds)                    \
    X(ui_diamonds_one)                \
    X(ui_unlock_hero_mode_desc)       \
    X(ui_unlock_hero_mode_done_title) \
    X(ui_unlock_hero_mode_done_desc)  \
    X(ui_card_Drop_Hint)              \
    X(hero_desc_robin)                \
    X(hero_desc_molly)                \
    X(hero_desc_baby)                 \
    X(hero_desc_bird)                 \
    X(talent_desc_energy)             \
    X(talent_desc_rich)               \
    X(talent_desc_rocket)             \
    X(talent_desc_strong)             \
    X(ability_desc_bomb)              \
    X(ability_desc_life)              \
    X(ability_desc_magnet)            \
    X(ability_desc_rocket)            \
    X(stats_desc_rocket_small)        \
    X(stats_desc_rocket_start)        \
    X(stats_desc_energy)              \
    X(stats_desc_magnet_duration)     \
    X(stats_desc_life)                \
    X(tut_diamond)                    \
    X(tut_level)                      \
    X(tut_gift)                       \
    X(tut_lives)                      \
    X(tut_menu)                       \
    X(tut_ability)                    \
    X(tut_item)                       \
    X(tut_left)                       \
    X(tut_right)                      \
    X(tut_ok)                         \
    X(tut_menu_keys)                  \
    X(tut_ability_keys)               \
    X(tut_left_keys)                  \
    X(tut_right_keys)                 \
    X(ui_text_loading_complete_keys)  \
    X(ad_sim_notice)                  \
    X(ad_sim_countdown)               \
    X(ad_sim_rewarded)                \
    X(ad_sim_close)                   \
    X(ad_sim_banner)                  \
    X(ui_music)                       \
    X(ui_sound)                       \
    X(ui_reduce_motion)               \
    X(ui_language)                    \
    X(ui_language_system)             \
    X(ui_language_english)            \
    X(ui_language_chinese)            \
    X(ui_high_contrast)               \
    X(ui_controls)                    \
    X(ui_controls_keyboard)           \
    X(ui_controls_gamepad)            \
    X(ui_controls_reset)              \
    X(ui_controls_press_key)          \
    X(ui_controls_press_button)       \
    X(ui_controls_default)            \
    X(ui_controls_hint)               \
    X(ui_action_hop_left)             \
    X(ui_action_hop_right)            \
    X(ui_action_ability)              \
    X(ui_action_pause)                \
    X(key_space)                      \
    X(key_enter)                      \
    X(pad_dpad)                       \
    X(pad_south)                      \
    X(pad_east)                       \
    X(pad_west)                       \
    X(pad_north)

struct LanguageScript {
#define HOPSPIRE_DECLARE_TEXT(name) std::string name;
    HOPSPIRE_LANGUAGE_TEXTS(HOPSPIRE_DECLARE_TEXT)
#undef HOPSPIRE_DECLARE_TEXT

    // Every text by name, in declaration order.
    static const std::vector<std::pair<const char*, std::string LanguageScript::*>>& Fields();
    // The text of that name; nullptr when there is no such text.
    const std::string* Text(const std::string& name) const;

    // Reads a language asset; ContentError naming the file and the first missing or empty text.
    static LanguageScript Load(const std::string& assetPath);
    static LanguageScript FromAsset(const engine::DataAsset& asset);
};

// The language the player chose in the settings; System follows the system locale (or --lang).
enum class LanguageChoice { System = 0, English = 1, Chinese = 2 };

class LocalizationManager : public SingleInstance<LocalizationManager> {
  public:
    static constexpr const char* EnglishAsset = "Localization/LanguageObjects/EN";
    static constexpr const char* ChineseAsset = "Localization/LanguageObjects/CN";

    std::shared_ptr<const LanguageScript> LanguageScrpit;  // none until loaded

    // The language saved in the settings (SystemEnvironmentManager), unless --lang names one for the
    // session; "system": Simplified Chinese systems get the Chinese texts, every other system the English.
    void InitializLocalization();
    // The asset InitializLocalization picks for the current system language.
    static const char* AssetForSystemLanguage();
    static const char* AssetFor(LanguageChoice choice);
    // Puts the texts of the choice in force at once and tells every screen (onLanguageChanged), which
    // fills its texts again; nothing happens when they are in force already.
    void UseLanguage(LanguageChoice choice);
    // The asset of the texts in force.
    const std::string& asset() const { return asset_; }
    // Called after the texts changed; listeners owned by a component go with it.
    engine::UIEvent<> onLanguageChanged;

  private:
    void Load(const char* asset);
    std::string asset_;
};
