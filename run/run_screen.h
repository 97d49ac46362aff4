// RunScreen: what the keeper of a run shows on the gameplay screen and asks of it. The run owns this
// interface and the in-game screen implements it, so the run knows no screen: it finds the one under
// "Canvas" by this interface and holds it by a handle that knows when the screen is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "persistence/item_info_model.h"
#include "vocabulary/vocabulary.h"

class RunScreen {
  public:
    // The heads-up display at the start of a run: lives and their icon, the ability's icon, the colours.
    virtual void InitializeUI(int maxLife, int remainLife, const std::string& lifeIcon,
                              const std::string& abilityIcon, engine::Color charColor,
                              engine::Color charSecondaryColor) = 0;
    virtual void UpdateLevel(int levelNumber) = 0;
    virtual void UpdateDiamond(int diamondNumber) = 0;
    virtual void UpdateBonusBox(int number) = 0;
    virtual void UpdateEnergy(float energyLevel, float maxEnergyLevel) = 0;
    virtual void UpdateHat(int maxLife, int remainLife) = 0;
    virtual void UpdateShouldShowItem(GameItemStatus status,
                                      std::shared_ptr<const ItemInfoModel> itemInfoModel) = 0;
    virtual void UpdateShouldShowAbility(bool show) = 0;
    // The run has begun (its first hop): the screen turns from the start offers to the run.
    virtual void SetupUIForStart() = 0;
    virtual void FlashScreen(float duration, float maxAlpha, engine::Color color) = 0;
    virtual void ShowEndMenu(GameMode mode, CharacterId charId, float time, int levelScore, int diamondScore,
                             int bonusBoxNumber) = 0;
    virtual void ShowGameItemPicker(const std::vector<ItemModel>& items,
                                    std::shared_ptr<const ItemInfoModel> current,
                                    GameItemPickAction action) = 0;
    virtual void StartSpecialStatus(SpecialStatus status, float duration) = 0;

  protected:
    ~RunScreen() = default;
};

// A handle to the screen: empty once the component that implements it is destroyed.
class RunScreenRef {
  public:
    RunScreenRef() = default;
    explicit RunScreenRef(RunScreen* screen)
        : screen_(screen), component_(dynamic_cast<engine::Component*>(screen)) {}

    RunScreen* get() const { return component_ ? screen_ : nullptr; }
    RunScreen* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    RunScreen* screen_ = nullptr;
    engine::Ref<engine::Component> component_;
};
