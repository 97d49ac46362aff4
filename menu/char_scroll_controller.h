// CharScrollController: the character carousel. One page per character in a scroll view that snaps to
// whole pages: a drag glides to the nearest page, a fast swipe to the next one, the page buttons and keys
// turn pages one at a time; the page shown is the current character, and the last page is remembered for
// the next visit. It keeps the carousel's start button in step with the character shown.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_event.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Image;
class Button;
class ScrollView;
class RectTransform;
}  // namespace engine
class CharPanelController;

class CharScrollController : public engine::Component,
                             public engine::DragHandler,
                             public ICharacterSelectionUIInterface {
  public:
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    int fastSwipeThresholdDistance = 100;
    float decelerationRate = 10;
    engine::Ref<engine::Button> prevButton, nextButton;
    std::string unselectedPage, selectedPage;  // page icon pictures; empty: none
    engine::Ref<engine::GameObject> pageSelectionIcons;
    engine::Ref<engine::GameObject> startButton;  // a Button, an Image and a child Text
    std::string characterPanel;                   // template of one page
    engine::Ref<engine::GameObject> scrollViewTransform;

    std::vector<engine::Ref<CharPanelController>> charPanelControllers;

    void Start() override;
    void Update() override;

    void RefreshCharPanels() override;
    void SetPagePositions();
    void SetPage(int index);
    void LerpToPage(int index);
    void SetCharacterUI();
    void InitPageSelection();
    void SetPageSelection(int index);
    void NextScreen() { LerpToPage(_currentPage + 1); }
    void PreviousScreen() { LerpToPage(_currentPage - 1); }
    // What the page buttons (and the keys) do: a click, then a glide one page over.
    void TurnPage(int delta);
    int GetNearestPage() const;

    void OnDragBegin(const engine::PointerData& p) override;
    void OnDragMove(const engine::PointerData& p) override;
    void OnDragEnd(const engine::PointerData& p) override;

    int pageCount() const { return _pageCount; }
    int currentPage() const { return _currentPage; }
    bool gliding() const { return _lerp; }
    bool showsPageSelection() const { return _showPageSelection; }
    const std::vector<engine::Vector2>& pagePositions() const { return _pagePositions; }
    engine::Vector2 contentPosition() const;
    // Where SetPagePositions placed page i inside the content.
    engine::Vector2 pagePlacement(int i) const;

  private:
    void SetStartButtonInteractable(bool on);
    void SetContentPosition(engine::Vector2 p);

    int _fastSwipeThresholdMaxLimit = 0;
    engine::Ref<engine::ScrollView> _scrollRectComponent;
    engine::Ref<engine::RectTransform> _scrollRectRect;
    engine::Ref<engine::RectTransform> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    engine::Vector2 _lerpTo{};
    std::vector<engine::Vector2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;
    engine::Vector2 _startPosition{};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<engine::Ref<engine::Image>> _pageSelectionImages;
};
