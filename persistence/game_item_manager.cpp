// The inventory: building it, changing counts, saving, and drawing rewards.
#include "persistence/game_item_manager.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "persistence/character_info_model.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/save_format.h"
#include "tuning/spawn_numbers.h"

// Builds an inventory from the item data assets, lays the saved amounts over it and writes the
// whole list back after a change. InitializeItems has to run first, because later calls look ids
// up in its two maps and skip or report those they don't find. ChangeItemAmountBy and ChangeItems
// share Apply for the clamped sum and PersistItems for the save. The two RandomGenerate methods
// list the cards to block, let SpawnNumbers draw and wrap the result in a new record, leaving the
// inventory untouched until the caller adds it.
ItemInfoModel ItemInfoModel::FromAsset(const engine::DataAsset& asset) {
    const auto node = asset.root();
    ItemInfoModel m;
    const int id = node.Int("id");
    if (id < ToInt(GameItem::Diamond) || id > ToInt(GameItem::PlaceHolder))
        node.Fail("id", "must be a number from 0 to 12");
    m.id = static_cast<GameItem>(id);
    m.desc = node.String("desc");
    m.sprite = content_fields::Picture(node, "sprite");
    return m;
}

void GameItemManager::InitializeItems() {
    // Both maps are filled as locals and moved in after the loop, so a broken asset that throws
    // halfway leaves the existing inventory whole.
    OrderedMap<GameItem, std::shared_ptr<const ItemInfoModel>> infos;
    OrderedMap<GameItem, ItemModel> items;
    for (const auto& asset : engine::Assets::LoadAllData(ItemAssetFolder)) {
        auto info = std::make_shared<const ItemInfoModel>(ItemInfoModel::FromAsset(asset));
        items.Set(info->id, ItemModel{info, info->id, 0});
        infos.Set(info->id, info);
    }
    ItemInfoDict = std::move(infos);
    AvailableGameItems.clear();
    for (const auto& [id, info] : ItemInfoDict) AvailableGameItems.push_back(id);

    // The new map must be in place before LoadInto: ApplySavedText only sets amounts of entries it
    // finds, so with an empty map every saved count would be dropped.
    ItemDict = std::move(items);
    if (auto* db = DatabaseManager::Instance)
        db->LoadInto(
            DatabasefileType::GameItem, [this](const std::string& text) { return ApplySavedText(text); },
            [this] { PersistItems(); });
}

std::vector<std::string> GameItemManager::ApplySavedText(const std::string& text) {
    const auto json = savefile::Parse(text);
    savefile::ExpectArray(json, "the item list");
    std::vector<std::string> skipped;
    // Amounts are collected first and applied after the whole list is read. An entry whose amount
    // can't be read adds no pair, and when an id occurs twice the later amount wins: 2 followed by
    // 5 leaves 5.
    std::vector<std::pair<GameItem, int>> saved;
    savefile::ForEachElement(json, "item entry", skipped, [&](const nlohmann::json& e) {
        savefile::ExpectObject(e, "it");
        const auto id = static_cast<GameItem>(savefile::IntMember(e, "id"));
        saved.emplace_back(id, savefile::IntMember(e, "amount"));
    });
    // Saved amounts are taken as they are: a count the game never writes (below 0) is the file's business.
    for (const auto& [id, amount] : saved)
        if (auto* item = ItemDict.Find(id)) item->amount = amount;
    return skipped;
}

void GameItemManager::Apply(GameItem id, int change) {
    auto* item = ItemDict.Find(id);
    if (!item) return;
    // Summed in long long because int would overflow when a full count grows; 2147483647 + 1 is
    // then clamped back to 2147483647, and 3 - 5 becomes 0.
    const long long sum = static_cast<long long>(item->amount) + change;
    item->amount = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

int GameItemManager::ChangeItemAmountBy(GameItem itemId, int amount) {
    Apply(itemId, amount);
    PersistItems();
    const auto* item = ItemDict.Find(itemId);
    return item ? item->amount : 0;
}

// Each amount is a change, not a new count, and clamping at every step makes the order matter:
// with 1 held, -3 then +2 ends at 2, but +2 then -3 ends at 0.
void GameItemManager::ChangeItems(const std::vector<ItemModel>& items) {
    for (const auto& change : items) Apply(change.id, change.amount);
    PersistItems();
}

// Null for an id without an entry. Don't keep the pointer across InitializeItems, which replaces
// the map; a change made through it reaches the disk only with the next PersistItems.
ItemModel* GameItemManager::itemModelForId(GameItem id) {
    return ItemDict.Find(id);
}
const ItemModel* GameItemManager::itemModelForId(GameItem id) const {
    return ItemDict.Find(id);
}

std::shared_ptr<const ItemInfoModel> GameItemManager::itemInfoModelForId(GameItem id) const {
    const auto* info = ItemInfoDict.Find(id);
    return info ? *info : nullptr;
}

int GameItemManager::NumberOfCardsDidCollect(CharacterId characterId) const {
    const GameItem card = ItemIdForCharacterId(characterId);
    // PlaceHolder is also a valid asset id, so without this test its amount could be returned as a
    // card count.
    if (card == GameItem::PlaceHolder) return 0;
    const auto* item = ItemDict.Find(card);
    return item ? item->amount : 0;
}

bool GameItemManager::IsUsableItem(GameItem id) {
    switch (id) {
        case GameItem::Life:
        case GameItem::RocketSmall:
        case GameItem::Magnet:
        case GameItem::Bomb:
        case GameItem::Gold:
            return true;
        default:
            return false;
    }
}

std::vector<ItemModel> GameItemManager::AvailableGameItemsToUse() const {
    std::vector<ItemModel> out;
    for (const auto& [id, item] : ItemDict)
        if (IsUsableItem(id) && item.amount > 0) out.push_back(item);
    return out;
}

ItemModel GameItemManager::Reward(std::pair<GameItem, int> drawn) const {
    ItemModel reward{itemInfoModelForId(drawn.first), drawn.first, drawn.second};
    // The reward is still returned without its asset, so infoModel can be null for the caller.
    if (!reward.infoModel)
        engine::LogWarning("reward item " + std::to_string(ToInt(drawn.first)) + " has no item data asset");
    return reward;
}

ItemModel GameItemManager::RandomGenerateItemForBox(int level) const {
    std::vector<GameItem> blocked;
    // Without a CharacterManager nothing is blocked, and the draw may give any card.
    if (auto* characters = CharacterManager::Instance) {
        for (const auto& c : characters->CharacterList) {
            const GameItem card = ItemIdForCharacterId(c->id);
            const auto* held = ItemDict.Find(card);
            // Either condition is enough: a complete set blocks the card even while the character
            // is still locked, whereas one card short of CardsToUnlock leaves it open.
            if (c->characterUnlock || (held && held->amount >= CharacterManager::CardsToUnlock))
                blocked.push_back(card);
        }
    }
    return Reward(SpawnNumbers::SpawnItemForBox(level, blocked));
}

ItemModel GameItemManager::RandomGenerateItemForStartAds() const {
    // Every card, whether or not its character is in the list: the advert never gives cards.
    std::vector<GameItem> blocked;
    for (CharacterId c : {CharacterId::Robin, CharacterId::Molly, CharacterId::Baby, CharacterId::Bird})
        blocked.push_back(ItemIdForCharacterId(c));
    return Reward(SpawnNumbers::SpawnItemForStartAds(blocked));
}

std::string GameItemManager::GameItemJson() const {
    // Created explicitly as an array so that an empty inventory is written as [] and not as null,
    // which is no list when loaded again.
    auto list = nlohmann::ordered_json::array();
    for (const auto& [id, item] : ItemDict) {
        nlohmann::ordered_json e;
        e["id"] = ToInt(id);
        e["amount"] = item.amount;
        list.push_back(std::move(e));
    }
    return savefile::WriteIndented(list);
}

void GameItemManager::PersistItems() const {
    DatabaseManager::Save(GameItemJson(), DatabasefileType::GameItem);
}
