// Names of the game's enumerations: data assets may give an enumeration by name ("Forest") or by its
// number, and the level tool prints the names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "vocabulary/vocabulary.h"

template <typename E>
struct EnumName {
    E value;
    const char* name;
};

// The named values of E, in ascending numeric order. Defined for PlatformSpawnItem, LevelSpawnItem,
// WallType, SceneType, GameplayScene, GameplaySceneColor, SpawnSettingCategory, GameMode, CharacterId,
// CharacterStats and GameItem.
template <typename E>
std::span<const EnumName<E>> EnumNames();
template <>
std::span<const EnumName<PlatformSpawnItem>> EnumNames();
template <>
std::span<const EnumName<LevelSpawnItem>> EnumNames();
template <>
std::span<const EnumName<WallType>> EnumNames();
template <>
std::span<const EnumName<SceneType>> EnumNames();
template <>
std::span<const EnumName<GameplayScene>> EnumNames();
template <>
std::span<const EnumName<GameplaySceneColor>> EnumNames();
template <>
std::span<const EnumName<SpawnSettingCategory>> EnumNames();
template <>
std::span<const EnumName<GameMode>> EnumNames();
template <>
std::span<const EnumName<CharacterId>> EnumNames();
template <>
std::span<const EnumName<CharacterStats>> EnumNames();
template <>
std::span<const EnumName<GameItem>> EnumNames();

// The name of a value; "?" for a number outside the enumeration.
template <typename E>
const char* NameOf(E value) {
    for (const auto& n : EnumNames<E>())
        if (n.value == value) return n.name;
    return "?";
}

template <typename E>
std::optional<E> ParseEnum(std::string_view name) {
    for (const auto& n : EnumNames<E>())
        if (name == n.name) return n.value;
    return std::nullopt;
}

template <typename E>
std::optional<E> EnumFromInt(int number) {
    for (const auto& n : EnumNames<E>())
        if (ToInt(n.value) == number) return n.value;
    return std::nullopt;
}

// Reads a required enumeration field given as a name or a number; anything else is a content error
// naming the file and the field.
template <typename E>
E ReadEnum(const engine::DataNode& node, const std::string& field) {
    if (!node.Has(field)) node.Fail(field, "is missing");
    const auto& j = node.json().at(field);
    if (j.is_string()) {
        if (auto v = ParseEnum<E>(j.get<std::string>())) return *v;
        node.Fail(field, "names no known value ('" + j.get<std::string>() + "')");
    }
    if (j.is_number_integer()) {
        const int n = node.Int(field);  // past 32 bits: an error, never wrapped onto a known value
        if (auto v = EnumFromInt<E>(n)) return *v;
        node.Fail(field, "is no known value (" + std::to_string(n) + ")");
    }
    node.Fail(field, "must be a name or a whole number");
}
