/*
 * Makes one page per character from a template, lays the pages in a row along one axis and slides
 * their shared content so that the chosen page comes into view. SetPagePositions stores a content
 * position per page in _pagePositions, and SetPage, LerpToPage and GetNearestPage work from that
 * list, so it has to run before them. Page buttons and finished drags end in LerpToPage, which
 * records a target that Update approaches frame by frame. _currentPage also indexes CharacterList,
 * and SetCharacterUI passes each change on to the CharacterManager and the start button.
 */
#include "menu/char_scroll_controller.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "menu/char_panel_controller.h"
#include "menu/main_menu_ui_controller.h"
#include "persistence/character_manager.h"
#include "persistence/menu_texts.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "scene/utility.h"
#include "widgets/screen_widgets.h"

using menu_texts::Texts;

// The order matters: pages are made before they are counted, the axis is chosen before positions
// are computed, and positions exist before SetPage reads them. The page is set twice, first to
// startingPage and at the end to the remembered one, which therefore wins.
void CharScrollController::Start() {
    CharacterManager* characters = CharacterManager::Checked();
    if (characters && scrollViewTransform && !characterPanel.empty())
        for (const auto& c : characters->CharacterList) {
            engine::GameObject* page =
                engine::Engine::Get().Instantiate(characterPanel, scrollViewTransform->transform());
            auto* panel = page ? page->GetComponent<CharPanelController>() : nullptr;
            if (!panel) continue;
            // Kept on the panel because RefreshCharPanels later redraws each page from this same
            // model.
            panel->CharacterModel_ = c;
            panel->RefreshStatsUI(c);
            charPanelControllers.push_back(panel);
        }

    _scrollRectComponent = gameObject()->GetComponent<engine::ScrollView>();
    _scrollRectRect = gameObject()->GetComponent<engine::RectTransform>();
    _container = scrollViewTransform ? scrollViewTransform->GetComponent<engine::RectTransform>() : nullptr;
    // The pages made, not the content's children: anything else under the content is no page, and a
    // template that failed to make one leaves no page without a character.
    _pageCount = static_cast<int>(charPanelControllers.size());

    const bool h = _scrollRectComponent && _scrollRectComponent->horizontal;
    const bool v = _scrollRectComponent && _scrollRectComponent->vertical;
    // Equal flags mean both axes, neither, or no scroll view at all; none of these names one axis,
    // so horizontal is taken.
    if (h == v) {
        engine::LogWarning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    } else {
        _horizontal = h;
    }

    _lerp = false;
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    if (_showPageSelection) SetPageSelection(startingPage);

    if (nextButton) nextButton->onClick.AddListener([this] { TurnPage(+1); }, this);
    if (prevButton) prevButton->onClick.AddListener([this] { TurnPage(-1); }, this);

    const int last = GlobalManager::Checked() ? GlobalManager::Checked()->lastStartCharacterPage : 0;
    SetPage(last);
    // SetPage clamps for itself, but SetPageSelection ignores an index out of range, so a
    // remembered page beyond the end is clamped here too. The inner max keeps the upper bound at 0
    // when there are no pages, since std::clamp needs bounds in order.
    if (_showPageSelection) SetPageSelection(std::clamp(last, 0, std::max(_pageCount - 1, 0)));
}

// _currentPage is already the target of a running glide, so two quick presses from page 0 lead to
// page 2. At either end LerpToPage clamps: the click sounds and the same page is targeted again.
void CharScrollController::TurnPage(int delta) {
    Sound(AudioType::ButtonNormal);
    LerpToPage(_currentPage + delta);
}

engine::Vector2 CharScrollController::contentPosition() const {
    return _container ? _container->anchoredPosition : engine::Vector2{};
}

void CharScrollController::SetContentPosition(engine::Vector2 p) {
    if (_container) _container->anchoredPosition = p;
}

// Centres the row of pages on the content's origin. With three pages 800 wide, page 0 lands at 0 -
// 1200 + 400 = -800, page 1 at 0 and page 2 at 800. Vertically the sign is turned so that page 0
// is on top: at height 600 the pages stand at 600, 0 and -600. An index out of range gives the
// zero vector.
engine::Vector2 CharScrollController::pagePlacement(int i) const {
    if (i < 0 || i >= _pageCount) return {};
    const int size = _fastSwipeThresholdMaxLimit;
    if (_horizontal) return {static_cast<float>(i * size - (size * _pageCount) / 2 + size / 2), 0};
    return {0, static_cast<float>((size * _pageCount) / 2 - size / 2 - i * size)};
}

void CharScrollController::SetPagePositions() {
    const engine::Vector2 rect = _scrollRectRect ? _scrollRectRect->size() : engine::Vector2{};
    const int w = static_cast<int>(rect.x);
    const int hgt = static_cast<int>(rect.y);
    // Does double duty: pagePlacement uses it as the size of a page, so it must be set before the
    // loop below, and OnDragEnd uses it as the upper limit of a fast swipe.
    _fastSwipeThresholdMaxLimit = _horizontal ? w : hgt;
    if (_container) {
        if (_horizontal) {
            _container->sizeDelta = {static_cast<float>(w * _pageCount), 0};
            _container->anchoredPosition = {static_cast<float>((w * _pageCount) / 2), 0};
        } else {
            _container->sizeDelta = {0, static_cast<float>(hgt * _pageCount)};
            _container->anchoredPosition = {0, static_cast<float>((hgt * _pageCount) / 2)};
        }
    }
    _pagePositions.clear();
    for (int i = 0; i < _pageCount; ++i) {
        const engine::Vector2 at = pagePlacement(i);
        if (i < static_cast<int>(charPanelControllers.size()) &&
            charPanelControllers[static_cast<std::size_t>(i)])
            if (auto* rt = charPanelControllers[static_cast<std::size_t>(i)]
                               ->gameObject()
                               ->GetComponent<engine::RectTransform>())
                rt->anchoredPosition = at;
        // The content moves against the page: to show the page placed at 800, the content must go
        // to -800.
        _pagePositions.push_back({-at.x, -at.y});
    }
}

// Jumps without a glide. Unlike LerpToPage it leaves lastStartCharacterPage alone, so Start can
// set startingPage first and still read the remembered page afterwards.
void CharScrollController::SetPage(int index) {
    if (_pageCount == 0) return;
    index = std::clamp(index, 0, _pageCount - 1);
    SetContentPosition(_pagePositions[static_cast<std::size_t>(index)]);
    _currentPage = index;
    SetCharacterUI();
}

// Page, current character and remembered page change at once, while the content is still on its
// way. The start button is off until Update reports arrival; even a glide to the page already in
// view passes through Update, which turns it on again.
void CharScrollController::LerpToPage(int index) {
    if (_pageCount == 0) return;
    index = std::clamp(index, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<std::size_t>(index)];
    _lerp = true;
    _currentPage = index;
    if (GlobalManager::Checked()) GlobalManager::Checked()->lastStartCharacterPage = index;
    SetCharacterUI();
    SetStartButtonInteractable(false);
}

void CharScrollController::SetStartButtonInteractable(bool on) {
    if (!startButton) return;
    if (auto* b = startButton->GetComponent<engine::Button>()) b->interactable = on;
}

void CharScrollController::SetCharacterUI() {
    CharacterManager* characters = CharacterManager::Checked();
    if (!characters || _currentPage < 0 || _currentPage >= static_cast<int>(characters->CharacterList.size()))
        return;
    // Must come before CurrentCharacter is read below, so that the button describes the page just
    // chosen.
    characters->SetCurrentCharacterIndex(_currentPage);
    if (!startButton || !characters->CurrentCharacter) return;
    auto* image = startButton->GetComponent<engine::Image>();
    auto* label = startButton->GetComponentInChildren<engine::Text>(true);
    if (characters->CurrentCharacter->characterUnlock) {
        if (label) label->text = "";
        if (image) {
            image->color.a = 0;
            // Invisible, it must not take the taps meant for the page under it.
            image->raycastTarget = false;
        }
    } else {
        if (label) label->text = Texts().ui_unlock;
        if (image) {
            // Replaces the whole colour, including the alpha that the unlocked branch set to 0.
            image->color = characters->CanUnlockCurrentCharacter() ? Utility::buttonActionColor
                                                                   : Utility::buttonDisableColor;
            image->raycastTarget = true;
        }
    }
}

// Needs the final _pageCount, because the icons are used only if there is exactly one per page.
void CharScrollController::InitPageSelection() {
    _showPageSelection = false;
    _pageSelectionImages.clear();
    if (unselectedPage.empty() || selectedPage.empty()) return;
    if (!pageSelectionIcons || pageSelectionIcons->transform()->childCount() != _pageCount) {
        engine::LogWarning("Different count of pages and selection icons - will not show page selection");
        return;
    }
    _showPageSelection = true;
    // -1 means that no icon is marked yet, so the first SetPageSelection has none to put back.
    _previousPageSelectionIndex = -1;
    int i = 0;
    for (engine::Transform* child : pageSelectionIcons->transform()->children()) {
        auto* img = child->gameObject()->GetComponent<engine::Image>();
        if (!img)
            engine::LogWarning("Page selection icon at position " + std::to_string(i) +
                               " is missing Image component");
        // A missing image is stored as null instead of being skipped, so that the list's indices
        // keep matching the pages.
        _pageSelectionImages.push_back(img);
        ++i;
    }
}

void CharScrollController::SetPageSelection(int index) {
    // Update and OnDragMove call this again and again; an unchanged index ends here, without
    // setting pictures anew.
    if (!_showPageSelection || index == _previousPageSelectionIndex) return;
    if (index < 0 || index >= static_cast<int>(_pageSelectionImages.size())) return;
    if (_previousPageSelectionIndex >= 0)
        if (auto& prev = _pageSelectionImages[static_cast<std::size_t>(_previousPageSelectionIndex)]) {
            prev->SetPicture(unselectedPage);
            prev->SetNativeSize();
        }
    if (auto& now = _pageSelectionImages[static_cast<std::size_t>(index)]) {
        now->SetPicture(selectedPage);
        now->SetNativeSize();
    }
    _previousPageSelectionIndex = index;
}

// Compares squared distances, which order the pages just as real distances would. With positions
// 800, 0 and -800 and the content at 300, the squares are 250000, 90000 and 1210000, so page 1 is
// nearest. On a tie the lower index stays.
int CharScrollController::GetNearestPage() const {
    if (_pagePositions.empty()) return _currentPage;
    const engine::Vector2 at = contentPosition();
    int nearest = 0;
    float best = 0;
    for (int i = 0; i < static_cast<int>(_pagePositions.size()); ++i) {
        const engine::Vector2 d = _pagePositions[static_cast<std::size_t>(i)] - at;
        const float sq = d.x * d.x + d.y * d.y;
        if (i == 0 || sq < best) {
            best = sq;
            nearest = i;
        }
    }
    return nearest;
}

void CharScrollController::Update() {
    // Covers the share t of the remaining way each frame, so the glide slows towards its end. At
    // rate 10 and a frame of 0.016 s, t is 0.16 and 800 units left become 672. The cap at 1 makes
    // a long frame land on the target rather than shoot past it.
    if (!_lerp) return;
    // Real time: the carousel glides whatever the game's time scale.
    const float t = std::min(decelerationRate * engine::Time::unscaledDeltaTime(), 1.0f);
    const engine::Vector2 at = contentPosition();
    const engine::Vector2 next = at + (_lerpTo - at) * t;
    SetContentPosition(next);
    const engine::Vector2 d = _lerpTo - next;
    // Steps that shrink with the distance would hardly ever meet the target exactly, so from less
    // than half a unit away (0.5 squared is 0.25) the content is put on it.
    if (d.x * d.x + d.y * d.y < 0.25f) {
        SetContentPosition(_lerpTo);
        _lerp = false;
        if (_scrollRectComponent) _scrollRectComponent->StopMovement();
        SetStartButtonInteractable(true);
    }
    // Follows the content, not _currentPage, so the marked icon changes as the content passes the
    // middle between two pages.
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

// Stops a running glide, or Update would keep pulling the content away from the finger. The start
// button stays off until the glide begun by OnDragEnd has arrived.
void CharScrollController::OnDragBegin(const engine::PointerData&) {
    _lerp = false;
    _dragging = false;
    SetStartButtonInteractable(false);
}

void CharScrollController::OnDragMove(const engine::PointerData&) {
    if (!_dragging) {
        // Time and place are taken at the first move, not at the touch, so holding still
        // beforehand does not make a swipe slow.
        _dragging = true;
        _timeStamp = engine::Time::unscaledTime();
        _startPosition = contentPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void CharScrollController::OnDragEnd(const engine::PointerData&) {
    if (!_dragging) {  // ended before it ever moved: nothing was swiped
        // Still needed without a swipe: OnDragBegin may have stopped a glide between two pages and
        // has switched the start button off.
        LerpToPage(GetNearestPage());
        return;
    }
    const engine::Vector2 at = contentPosition();
    // Positive means onwards on both axes: the content goes left, or up, to show a later page.
    const float difference = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
    const float held = engine::Time::unscaledTime() - _timeStamp;
    const float distance = std::abs(difference);
    // With the default limits and pages 800 wide, 150 units in 0.2 s turn the page, although the
    // nearest page would still be the old one. A slower drag, or one as long as a page or longer,
    // settles on the nearest page.
    if (held < fastSwipeThresholdTime && distance > static_cast<float>(fastSwipeThresholdDistance) &&
        distance < static_cast<float>(_fastSwipeThresholdMaxLimit))
        LerpToPage(difference > 0 ? _currentPage + 1 : _currentPage - 1);
    else
        LerpToPage(GetNearestPage());
    _dragging = false;
}

// Redraws the existing pages in place; the page shown and the scroll position stay as they are.
void CharScrollController::RefreshCharPanels() {
    for (const auto& panel : charPanelControllers)
        if (panel) panel->RefreshStatsUI(panel->CharacterModel_);
}
