/*
 * Builds the screen of one rewarded advert and runs its countdown. Open creates the objects and
 * gives the panel a share of the advert, held until OnDestroy. Update then counts down and reports
 * the reward through CountdownDone, and Close or OnDestroy, whichever comes first, reports the end
 * through ClosedByPlayer. The flags rewarded_ and closed_ keep both reports from being made twice.
 */
#include "ads/simulated_advert_panel.h"

#include <cmath>

#include "ads/simulated_advert_provider.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "persistence/localization_manager.h"
#include "vocabulary/house_palette.h"

namespace {
using engine::Vector2;

// The fallback is used when there is no localization manager, no language script or no entry of
// that name.
std::string Words(const char* name, const char* fallback) {
    if (auto* l = LocalizationManager::Checked(); l && l->LanguageScrpit)
        if (const std::string* t = l->LanguageScrpit->Text(name)) return *t;
    return fallback;
}

engine::GameObject* Rect(const char* name, engine::GameObject* parent, Vector2 anchor, Vector2 at,
                         Vector2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent->transform());
    o->AddComponent<engine::RectTransform>()->PinTo(anchor, at, size);
    return o;
}

engine::Text* Label(engine::GameObject* parent, Vector2 at, Vector2 size, float fontSize,
                    const std::string& text, engine::Color color, bool bold) {
    auto* t = Rect("Label", parent, {0.5f, 0.5f}, at, size)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = bold;
    t->color = color;
    return t;
}

constexpr engine::Color kGold = house_palette::Gold;
constexpr engine::Color kInk = house_palette::Ink;
}  // namespace

SimulatedAdvertPanel* SimulatedAdvertPanel::Open(std::shared_ptr<SimulatedRewardedAd> advert,
                                                 double seconds) {
    engine::GameObject* root = engine::GameObject::Create("SimulatedAdvert");
    root->AddComponent<engine::Canvas>()->sortingOrder = SortingOrder;
    engine::GameObject* back = engine::GameObject::Create("Backdrop", root->transform());
    back->AddComponent<engine::RectTransform>()->Stretch();
    // Full screen and a raycast target: the game below takes no taps while the advert runs.
    back->AddComponent<engine::Image>()->color = engine::Color{0.03f, 0.03f, 0.07f, 0.97f};

    engine::GameObject* frame = Rect("Screen", back, {0.5f, 0.5f}, {0, 40}, {600, 760});
    auto* frameImage = frame->AddComponent<engine::Image>();
    frameImage->SetPicture("Sprites/HUD/Panel");
    // Only the picture is shown here; taps are left to the backdrop and the close button.
    frameImage->raycastTarget = false;
    Label(frame, {0, 300}, {560, 110}, 30, Words("ad_sim_notice", "Simulated advert"),
          engine::Color{1, 1, 1, 0.8f}, false);
    auto* play = Rect("Play", frame, {0.5f, 0.5f}, {0, 40}, {220, 220})->AddComponent<engine::Image>();
    play->SetPicture("Sprites/Items/Diamond");
    play->raycastTarget = false;
    auto* panel = root->AddComponent<SimulatedAdvertPanel>();
    // Starts empty; ShowRemaining writes the first text at the end of Open.
    panel->countdown_ = Label(frame, {0, -220}, {560, 100}, 44, "", kGold, true);

    engine::GameObject* close = Rect("CloseButton", back, {1, 1}, {-24, -24}, {240, 104});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->SetPicture("Sprites/HUD/Button");
    auto* button = close->AddComponent<engine::Button>();
    Label(close, {0, 6}, {220, 90}, 40, Words("ad_sim_close", "Close"), kInk, true);
    button->onClick.AddListener([panel] { panel->Close(); }, panel);
    panel->closeButton_ = button;
    // Keys and pad: the close button has the focus, and Escape or pad East close too.
    auto* keys = back->AddComponent<engine::FocusGroup>();
    keys->defaultSelectable = button;
    keys->onBack.AddListener([panel] { panel->Close(); }, panel);

    panel->advert_ = std::move(advert);
    panel->remaining_ = seconds;
    // Has to follow the line that sets remaining_, or the first text would read 0 seconds.
    panel->ShowRemaining();
    return panel;
}

void SimulatedAdvertPanel::ShowRemaining() {
    if (!countdown_) return;
    if (rewarded_) {
        countdown_->text = Words("ad_sim_rewarded", "Reward earned");
        return;
    }
    // Rounded up, so with 5 seconds to go 4.98 still reads 5, and 4 appears only once remaining_
    // is down to 4.0.
    const int seconds = static_cast<int>(std::ceil(remaining_));
    // The text is rebuilt only when the whole number changes; shownSeconds_ starts at -1 so that
    // the first call writes.
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    std::string text = Words("ad_sim_countdown", "Reward in {seconds} s");
    // The 9 is the length of "{seconds}". A translation without the placeholder is shown as it
    // stands.
    if (auto at = text.find("{seconds}"); at != std::string::npos)
        text.replace(at, 9, std::to_string(seconds));
    countdown_->text = text;
}

void SimulatedAdvertPanel::Update() {
    // Once rewarded, the countdown stops but the panel stays up until it is closed.
    if (closed_ || rewarded_) return;
    remaining_ -= engine::Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
        // Frame steps seldom land on zero, so 0.01 less a 0.016 step would leave
        // remainingSeconds() negative.
        remaining_ = 0;
        rewarded_ = true;
        if (advert_) advert_->CountdownDone();
    }
    ShowRemaining();
}

void SimulatedAdvertPanel::Close() {
    if (closed_) return;
    // Set before the advert is told, so a handler that calls Close again returns at once and
    // OnDestroy does not report a second close.
    closed_ = true;
    if (advert_) advert_->ClosedByPlayer();
    engine::Destroy(gameObject());
}

void SimulatedAdvertPanel::OnDestroy() {
    // Gone with its scene before the player closed it: the advert still reports its close.
    if (!closed_) {
        closed_ = true;
        if (advert_) advert_->ClosedByPlayer();
    }
    // Released only after the report above, which needs it.
    advert_.reset();
}
