// Reading the theme, palette and schedule data assets.
#include "scene/scene_info_model.h"

#include <cctype>

#include "vocabulary/enum_names.h"

namespace {
// Collects the asset paths of an array field in file order; with mayBeEmpty false, an empty list
// is a content error, because a later pick needs at least one entry.
std::vector<std::string> ReadPaths(const engine::DataNode& n, const std::string& field, bool mayBeEmpty) {
    std::vector<std::string> out;
    for (const auto& e : n.Array(field)) out.push_back(e.AsString());
    if (!mayBeEmpty && out.empty()) n.Fail(field, "must name at least one asset");
    return out;
}

// Gives 0 to 15 for a digit of either case and -1 for anything else, which ReadColor uses to
// reject the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// Tries the text form first, then the list form. Each rejected value ends in Fail, and the
// function relies on that not returning, as no colour is returned after it.
engine::Color ReadColor(const engine::DataNode& n, const std::string& field) {
    if (!n.Has(field)) n.Fail(field, "is missing");
    const auto& j = n.json().at(field);
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        // Seven characters are the # and three pairs of digits, nine are the # and four pairs.
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            // Alpha starts at 255, so the six-digit form gives an opaque colour.
            int bytes[4] = {0, 0, 0, 255};
            bool ok = true;
            // Each step reads the pair at i + 1 and i + 2 into bytes[i / 2]. For "#0b0c18", i = 0,
            // 2, 4 gives 0 * 16 + 11 = 11, then 12, then 1 * 16 + 8 = 24; i = 6 ends the loop.
            for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
                const int hi = HexDigit(text[i + 1]);
                const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                // A bad digit only clears ok; the value computed from it is never used, since the
                // text is then refused as a whole.
                if (hi < 0 || lo < 0) ok = false;
                bytes[i / 2] = hi * 16 + lo;
            }
            if (ok) return engine::Color::Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        }
        n.Fail(field, "must be a colour like \"#rrggbb\" or \"#rrggbbaa\", not '" + text + "'");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // A list of three leaves alpha at 1, matching the six-digit text form.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            // The type is tested before the value is read as a number; both ends, 0 and 1, are
            // allowed.
            if (!j[i].is_number() || j[i].get<double>() < 0 || j[i].get<double>() > 1)
                n.Fail(field, "must hold channels from 0 to 1");
            c[i] = j[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    n.Fail(field, "must be a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1");
}

GamePlaySceneSetting GamePlaySceneSetting::FromData(const engine::DataNode& n) {
    GamePlaySceneSetting s;
    s.level = n.Int("level");
    s.id = ReadEnum<GameplayScene>(n, "id");
    return s;
}

GamePlaySceneColorSetting GamePlaySceneColorSetting::FromData(const engine::DataNode& n) {
    GamePlaySceneColorSetting s;
    s.level = n.Int("level");
    s.colorId = ReadEnum<GameplaySceneColor>(n, "colorId");
    return s;
}

SceneInfoModel SceneInfoModel::FromData(const engine::DataNode& n) {
    SceneInfoModel m;
    m.sceneId = ReadEnum<GameplayScene>(n, "sceneId");
    m.platformPrefabList = ReadPaths(n, "platformPrefabList", false);
    m.wallPrefabList = ReadPaths(n, "wallPrefabList", false);
    m.wallViewSpriteList = ReadPaths(n, "wallViewSpriteList", true);
    m.isUsingTextureMask = n.Bool("isUsingTextureMask");
    m.wallTextureChance = n.Float("wallTextureChance");
    m.wallItemChance = n.Float("wallItemChance");
    m.sceneType = ReadEnum<SceneType>(n, "sceneType");
    m.bgUpperGap = n.Int("bgUpperGap");
    m.bgMiddleGap = n.Int("bgMiddleGap");
    m.bgLowerGap = n.Int("bgLowerGap");
    m.bgItemList = ReadPaths(n, "bgItemList", false);
    return m;
}

// ReadColor accepts no missing field, so a palette must spell out every colour, even one it does
// not want to use.
SceneColorInfoModel SceneColorInfoModel::FromData(const engine::DataNode& n) {
    SceneColorInfoModel m;
    m.colorId = ReadEnum<GameplaySceneColor>(n, "colorId");
    m.mainColor = ReadColor(n, "mainColor");
    m.platformColor = ReadColor(n, "platformColor");
    m.platformTextureColor = ReadColor(n, "platformTextureColor");
    m.wallTextureColor = ReadColor(n, "wallTextureColor");
    // To fall back on wallTextureColor the data must say "#00000000" or [0, 0, 0, 0]; "#000000" is
    // opaque black and counts as a colour of its own.
    m.wallSubTextureColor = ReadColor(n, "wallSubTextureColor");
    m.wallItemColor = ReadColor(n, "wallItemColor");
    m.wallViewColor = ReadColor(n, "wallViewColor");
    m.bgColor = ReadColor(n, "bgColor");
    m.bgItemColor = ReadColor(n, "bgItemColor");
    m.trapBodyColor = ReadColor(n, "trapBodyColor");
    m.trapTextureColor = ReadColor(n, "trapTextureColor");
    m.bgUpperItemAlpha = n.Float("bgUpperItemAlpha");
    m.bgMiddleItemAlpha = n.Float("bgMiddleItemAlpha");
    m.bgLowerItemAlpha = n.Float("bgLowerItemAlpha");
    return m;
}
