// The item picker before a run (its marks, its choice handed to the run, closed by the run's start) and the
// status cells (steady, blinking for their last 2 seconds, renewed in place, held by a pause).
#include "end_of_run/end_of_run_fixture.h"
#include "ingame_ui/special_status_cell_controller.h"

// Drives the item picker and the status cells through the real run screen, reading back what it
// shows from the live object tree. Each test starts a run and prepares it, then either opens the
// picker with its button and taps cells, or starts timed statuses and steps frames. Taps reach the
// run's status only through the confirm button, so tests compare the cells' marks before it with
// GameItemToUse after it. Cell lists are rebuilt on each call, so they show the tree as it is at
// that moment.
class PickerTest : public EndOfRunTest {
  protected:
    // Walks the direct children of the scroll content in their order, so an index into the result
    // is a place in the list. Objects already marked for destruction are left out, since they stay
    // in the tree for a while and would be counted as cells.
    std::vector<GameItemPickerController*> Cells() const {
        std::vector<GameItemPickerController*> out;
        for (engine::Transform* t : screen()->picker.scrollViewContent->transform()->children())
            if (!t->gameObject()->pendingDestroy())
                if (auto* c = t->gameObject()->GetComponent<GameItemPickerController>()) out.push_back(c);
        return out;
    }
    // Gives null when no live cell shows the item. Most callers use the result at once, so they
    // must first have put the item in the inventory and opened the picker.
    GameItemPickerController* Cell(GameItem id) const {
        for (auto* c : Cells())
            if (c->itemId == id) return c;
        return nullptr;
    }
    // Works as Cells does, but on the status panel; the skipped objects matter here because a
    // status that has run out must count as gone.
    std::vector<SpecialStatusCellController*> StatusCells() const {
        std::vector<SpecialStatusCellController*> out;
        for (engine::Transform* t : screen()->picker.statusPanel->transform()->children())
            if (!t->gameObject()->pendingDestroy())
                if (auto* c = t->gameObject()->GetComponent<SpecialStatusCellController>()) out.push_back(c);
        return out;
    }
};

TEST_F(PickerTest, TheMarkFollowsTheChoiceAndConfirmHandsItToTheRun) {
    StartRun();
    Prepare();
    // The magnets are added before the life, yet the life is expected in the first cell: the order
    // comes from the inventory, not from when an item was gained.
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Magnet, 2);
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Life, 1);
    TapButton(screen()->display.pickItemButton);
    Seconds(0.4f);
    ASSERT_TRUE(screen()->pickerOpen());
    EXPECT_TRUE(screen()->display.bgButton->gameObject()->activeSelf());
    ASSERT_EQ(Cells().size(), 2u) << "the usable items held, in inventory order";
    EXPECT_EQ(Cells()[0]->itemId, GameItem::Life);
    EXPECT_EQ(Cell(GameItem::Magnet)->_amountText->text, "2");
    for (auto* c : Cells()) EXPECT_FALSE(c->selected());

    TapButton(Cell(GameItem::Magnet)->_pickButton);
    EXPECT_TRUE(Cell(GameItem::Magnet)->selected());
    // The first choice is not cleared by hand; picking another cell has to take the mark off it.
    TapButton(Cell(GameItem::Life)->_pickButton);
    EXPECT_TRUE(Cell(GameItem::Life)->selected());
    EXPECT_FALSE(Cell(GameItem::Magnet)->selected()) << "one mark at most";
    TapButton(screen()->picker.confirmButton);
    EXPECT_FALSE(screen()->pickerOpen());
    EXPECT_FALSE(screen()->display.bgButton->gameObject()->activeSelf());
    ASSERT_TRUE(status()->GameItemToUse);
    EXPECT_EQ(status()->GameItemToUse->id, GameItem::Life);
    EXPECT_EQ(screen()->itemStatus(), GameItemStatus::Pick);

    // Opened again, it shows the choice; tapping it again clears it, and confirming hands none over.
    TapButton(screen()->display.pickItemButton);
    Seconds(0.4f);
    EXPECT_TRUE(Cell(GameItem::Life)->selected());
    // A tap on the marked cell is a toggle, so the choice goes from Life to none without another
    // item taking its place.
    TapButton(Cell(GameItem::Life)->_pickButton);
    EXPECT_FALSE(Cell(GameItem::Life)->selected());
    TapButton(screen()->picker.confirmButton);
    EXPECT_EQ(status()->GameItemToUse, nullptr);
    EXPECT_EQ(screen()->display.itemImage->picture,
              engine::Pictures::Intern(screen()->display.itemPickAddImage))
        << "the item button shows the add picture";
}

TEST_F(PickerTest, AnEmptyInventoryOpensAnEmptyPickerThatStillConfirmsNone) {
    StartRun();
    Prepare();
    TapButton(screen()->display.pickItemButton);
    Seconds(0.4f);
    ASSERT_TRUE(screen()->pickerOpen());
    EXPECT_TRUE(Cells().empty());
    TapButton(screen()->picker.confirmButton);
    EXPECT_FALSE(screen()->pickerOpen());
    EXPECT_EQ(status()->GameItemToUse, nullptr);
}

TEST_F(PickerTest, TheRunsStartClosesThePickerAndLaterTapsChangeNothing) {
    StartRun();
    Prepare();
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Bomb, 1);
    TapButton(screen()->display.pickItemButton);
    Seconds(0.4f);
    // Taken while the picker is still open, because it is handed to ToggleGameItem after the run's
    // start has closed it.
    GameItemPickerController* bomb = Cell(GameItem::Bomb);
    ASSERT_NE(bomb, nullptr);
    HopUpOnce();  // by keyboard axis, with the picker open
    EXPECT_FALSE(screen()->pickerOpen());
    EXPECT_FALSE(screen()->picker.panel->activeSelf());
    EXPECT_FALSE(screen()->display.bgButton->gameObject()->activeSelf());
    screen()->ToggleGameItem(bomb);
    screen()->DonePickingItem();
    EXPECT_EQ(status()->GameItemToUse, nullptr) << "nothing picked after the start";
    // The bomb added above is still held: the refused pick neither chose it nor spent it.
    EXPECT_EQ(Count(GameItem::Bomb), 1);
    // Asking through the status instead of the button must be refused as well once the run has
    // started.
    status()->ShowGameItemPicker();
    EXPECT_FALSE(screen()->pickerOpen());
}

TEST_F(PickerTest, ResumingFromPauseKeepsThePickersBackdrop) {
    StartRun();
    Prepare();
    TapButton(screen()->display.pickItemButton);
    Seconds(0.4f);
    screen()->Pause();
    Frame();
    screen()->Resume();
    Frame(2);
    EXPECT_TRUE(screen()->pickerOpen());
    EXPECT_TRUE(screen()->display.bgButton->gameObject()->activeSelf());
}

TEST_F(PickerTest, AStatusCellIsSteadyThenBlinksForItsLastTwoSecondsAndGoes) {
    StartRun();
    Prepare();
    screen()->StartSpecialStatus(SpecialStatus::Magnet, 10);
    Frame();
    ASSERT_EQ(StatusCells().size(), 1u);
    SpecialStatusCellController* cell = StatusCells()[0];
    EXPECT_EQ(cell->image()->picture, engine::Pictures::Intern(screen()->picker.statusSprites[0]));
    int dims = 0;
    // Steps 474 frames at 60 a second. With the frame already run that is about 7.92 s, just short
    // of the 8 s mark where a 10 s status begins to blink.
    for (int f = 0; f < 7.9 * 60; ++f) {
        Frame();
        dims += cell->image()->color.a < 1;
    }
    EXPECT_EQ(dims, 0) << "steady for 8 seconds";
    int toggles = 0;
    float last = cell->image()->color.a;
    // Covers about 7.92 s to 9.92 s. A change every 0.25 s gives up to 8 in the 2 s of blinking,
    // and asking for 6 leaves room at both ends.
    for (int f = 0; f < 2.0 * 60 && StatusCells().size() == 1; ++f) {
        Frame();
        // The cell may go during the frame just run, so this check comes before its image is read
        // again.
        if (StatusCells().empty()) break;
        if (cell->image()->color.a != last) ++toggles;
        last = cell->image()->color.a;
        EXPECT_TRUE(last == 1.0f || std::abs(last - 0.3f) < 1e-6f);
    }
    EXPECT_GE(toggles, 6) << "every 0.25 s";
    // Goes from about 9.92 s to 10.12 s, past the end of the status.
    Seconds(0.2f);
    EXPECT_TRUE(StatusCells().empty()) << "gone at 10 s";
}

TEST_F(PickerTest, ARenewalRestartsTheSameCellAndAPauseHoldsIt) {
    StartRun();
    Prepare();
    screen()->StartSpecialStatus(SpecialStatus::Magnet, 10);
    Seconds(6);
    SpecialStatusCellController* cell = StatusCells()[0];
    screen()->StartSpecialStatus(SpecialStatus::Magnet, 10);
    Frame();
    ASSERT_EQ(StatusCells().size(), 1u) << "no second magnet cell";
    EXPECT_EQ(StatusCells()[0], cell);
    // Six seconds had passed before the renewal, so a timer near zero shows that it was restarted
    // and not merely extended.
    EXPECT_LT(cell->_timer, 0.1f);
    screen()->StartSpecialStatus(SpecialStatus::ToxicGas, 1.5f);  // 2 s or less: blinks from its start
    Seconds(0.3f);
    ASSERT_EQ(StatusCells().size(), 2u);
    // After 0.3 s one change at 0.25 s has happened and the next, at 0.5 s, has not, so the cell
    // is in its dimmed half.
    EXPECT_TRUE(StatusCells()[1]->_flashHidden);
    screen()->Pause();
    const float timer = cell->_timer;
    Seconds(3);
    EXPECT_EQ(cell->_timer, timer) << "a paused game holds the cells";
    screen()->Resume();
    // The gas has then run about 2.3 s of its 1.5 s and goes, while the renewed magnet is still
    // far from 10 s.
    Seconds(2);
    EXPECT_EQ(StatusCells().size(), 1u) << "the gas cell is gone";
    // Renewed after it is gone: a new cell.
    screen()->StartSpecialStatus(SpecialStatus::ToxicGas, 3);
    Frame();
    EXPECT_EQ(StatusCells().size(), 2u);
}
