// The menu on the headless backend: the whole game from start-up, with helpers to reach the menu, seed the
// inventory, find the menu's pieces and tap them, and to tell when a save file was written.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage.h"
#include "menu/char_panel_controller.h"
#include "menu/char_scroll_controller.h"
#include "menu/main_menu_popup_controller.h"
#include "menu/main_menu_ui_controller.h"
#include "menu/menu_button_controller.h"
#include "menu/stats_panel_controller.h"
#include "persistence/database_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "run/run_fixture.h"
#include "scene/audio_manager.h"
#include "widgets/ui_particle_effect.h"

class MenuTest : public RunTest {
  protected:
    // Start-up, then the menu once its fade-in is over.
    void ToMenu() {
        StartUp();
        WaitForMenu();
    }
    void WaitForMenu() {
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Menu); }, 600));
        WaitForTransition();
        Frame();
        ASSERT_NE(menu(), nullptr);
        ASSERT_NE(carousel(), nullptr);
    }
    // Sets an item's count (saved, as the game saves it).
    static void Hold(GameItem item, int amount) {
        GameItemManager* items = GameItemManager::Instance;
        const ItemModel* m = items->itemModelForId(item);
        items->ChangeItemAmountBy(item, amount - (m ? m->amount : 0));
    }
    static int Held(GameItem item) {
        const ItemModel* m = GameItemManager::Instance->itemModelForId(item);
        return m ? m->amount : 0;
    }
    static int PageOf(CharacterId id) {
        const auto& list = CharacterManager::Instance->CharacterList;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->id == id) return static_cast<int>(i);
        return -1;
    }
    // Shows the page at once and waits until the carousel is at rest.
    void ShowPage(int page) {
        carousel()->LerpToPage(page);
        ASSERT_TRUE(RunUntil([&] { return !carousel()->gliding(); }, 240));
    }

    MainMenuUIController* menu() const { return MainMenuUIController::Instance; }
    MainMenuPopupController* popup() const { return menu()->popupPanelController.get(); }
    CharScrollController* carousel() const {
        return menu() && menu()->charSelector ? menu()->charSelector->GetComponent<CharScrollController>()
                                              : nullptr;
    }
    CharPanelController* page(int i) const { return carousel()->charPanelControllers.at(i).get(); }
    engine::GameObject* confirm() const { return popup()->confirmButton.get(); }
    std::string confirmLabel() const { return confirm()->GetComponentInChildren<engine::Text>(true)->text; }
    engine::Color confirmColor() const { return confirm()->GetComponent<engine::Image>()->color; }
    bool confirmEnabled() const { return confirm()->GetComponent<engine::Button>()->interactable; }
    static const LanguageScript& T() { return *LocalizationManager::Instance->LanguageScrpit; }

    // Every file written from its creation on, in order, by name ("Character.dat", "settings.json"...).
    class SaveLog {
      public:
        SaveLog() {
            engine::SetWriteObserver([this](const std::string& path, const std::string&) {
                files_.push_back(std::filesystem::path(path).filename().string());
            });
        }
        ~SaveLog() { engine::SetWriteObserver({}); }
        int Saves(const std::string& file) const {
            return static_cast<int>(std::count(files_.begin(), files_.end(), file));
        }
        const std::vector<std::string>& files() const { return files_; }

      private:
        std::vector<std::string> files_;
    };

    // A tap on the backdrop, away from the popup and the settings panel.
    void TapBackdrop() {
        eng.input().PushPointer({engine::PointerEvent::Type::Down, 0, {20, 1000}});
        eng.input().PushPointer({engine::PointerEvent::Type::Up, 0, {20, 1000}});
        Frame();
    }
    // Lets the menu take taps again after a popup closed (the closing tap may bounce).
    void PastCloseQuiet() { Seconds(MainMenuUIController::AfterCloseQuietSeconds + 0.05f); }
    // Lets the popup take a new Confirm (a second one at once is taken for the same tap bouncing).
    void PastConfirmRepeat() { Seconds(MainMenuPopupController::ConfirmRepeatSeconds + 0.05f); }

    // Whether a clip of this type started playing since `since` effects were playing.
    static std::size_t Playing(AudioType type) {
        std::size_t n = 0;
        auto* audio = AudioManager::Instance;
        const auto clip = audio->ClipFor(type);
        for (const auto& s : audio->_playingSounds)
            if (s && clip && s->clip() == clip) ++n;
        return n;
    }
};
