// The item data asset (ItemInfoModel, "Prefabs/GameItem") and ItemModel, which is both an inventory entry
// and a change request or reward: add `amount` of `id`.
#pragma once

#include <memory>
#include <string>

#include "engine/assets.h"
#include "vocabulary/vocabulary.h"

struct ItemInfoModel {
    GameItem id = GameItem::Diamond;
    std::string desc;
    std::string sprite;  // picture asset path

    static ItemInfoModel FromAsset(const engine::DataAsset& asset);
};

struct ItemModel {
    std::shared_ptr<const ItemInfoModel> infoModel;  // not saved
    GameItem id = GameItem::Diamond;
    int amount = 0;  // the count held; as a change request, the signed change
};
