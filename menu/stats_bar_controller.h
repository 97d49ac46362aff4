// StatsBarController: a stat row (name, grade out of the maximum, an upgrade button enabled by the stat's
// flag). The menu's flows use the stat buttons instead; the row is kept for screens that list stats.
#pragma once

#include "engine/object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine
struct StatsModel;

class StatsBarController : public engine::Component {
  public:
    engine::Ref<engine::Text> statsNameText;
    engine::Ref<engine::Text> statsValueText;
    engine::Ref<engine::Button> upgradeButton;
    const StatsModel* StatsModel_ = nullptr;

    void SetupStats(const StatsModel& statsModel);
    void UpgradeSuccess() {}
};
