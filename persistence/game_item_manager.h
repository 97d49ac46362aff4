// GameItemManager: the player's inventory (diamonds, consumable items, character cards), saved to
// GameItem.dat after every change, and the random rewards of item boxes and of the start-of-run advert.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "engine/object.h"
#include "persistence/item_info_model.h"
#include "persistence/ordered_map.h"
#include "vocabulary/vocabulary.h"

class GameItemManager : public SingleInstance<GameItemManager> {
  public:
    static constexpr const char* ItemAssetFolder = "Prefabs/GameItem";

    OrderedMap<GameItem, std::shared_ptr<const ItemInfoModel>> ItemInfoDict;
    OrderedMap<GameItem, ItemModel> ItemDict;  // one entry per item data asset, in load order
    std::vector<GameItem> AvailableGameItems;

    // Builds the inventory from the item data assets (ContentError when one is broken) and merges
    // GameItem.dat; an unreadable file is set aside and every count starts at 0.
    void InitializeItems();
    // Sets the counts of known items from a GameItem.dat text and returns one line per skipped entry (a
    // wrong-typed or out-of-range member); ShapeError (nothing changed) when the text is not a list at all.
    std::vector<std::string> ApplySavedText(const std::string& text);

    // Adds amount (may be negative) to one item, never below 0, saves, and returns the new count (0 for an
    // item without a data asset; the file is saved all the same).
    int ChangeItemAmountBy(GameItem itemId, int amount);
    // Applies every change in order, each clamped at 0, then saves once.
    void ChangeItems(const std::vector<ItemModel>& items);

    ItemModel* itemModelForId(GameItem id);
    const ItemModel* itemModelForId(GameItem id) const;
    std::shared_ptr<const ItemInfoModel> itemInfoModelForId(GameItem id) const;

    // Cards of the character collected so far: 0 for an id other than the four characters, or when the
    // card item has no data asset.
    int NumberOfCardsDidCollect(CharacterId characterId) const;
    static GameItem ItemIdForCharacterId(CharacterId id) { return CardItemFor(id); }

    // Items that can be picked before a run: Life, RocketSmall, Magnet, Bomb and Gold.
    static bool IsUsableItem(GameItem id);
    // Inventory entries of usable items held (count above 0), in inventory order.
    std::vector<ItemModel> AvailableGameItemsToUse() const;

    // A box reward for a run that reached `level`: never the card of a character that is playable or whose
    // four cards are complete. A new record; the caller adds it when the reward is granted.
    ItemModel RandomGenerateItemForBox(int level) const;
    // The start-of-run advert reward: never a card.
    ItemModel RandomGenerateItemForStartAds() const;

    // The GameItem.dat text of the inventory.
    std::string GameItemJson() const;
    void PersistItems() const;

  private:
    void Apply(GameItem id, int change);
    ItemModel Reward(std::pair<GameItem, int> drawn) const;
};
