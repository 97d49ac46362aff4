/*
 * Finds a font file for each face through fontconfig, then opens those files with SDL_ttf at the
 * sizes asked for. LocateFonts comes first and yields the paths a FontLibrary is built from. The
 * library opens both faces at 100 pixels straight away, to measure them and to have a Latin font
 * for coverage questions. Opened fonts belong to one map, so callers borrow the pointers and must
 * not close them.
 */
#include "engine/backend/sdl/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/text_layout.h"

namespace engine::sdl {

namespace {
struct Want {
    const char* pattern;
    std::u32string mustHave;
    const char* what;
    const char* package;
};

// Fontconfig answers with the nearest font it has, even one without the wanted script, so a match
// counts only if its character set holds all of mustHave.
FontFile Match(FcConfig* config, const Want& want) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(want.pattern));
    // Matching needs both substitutions first: the configuration's rules, then defaults for what
    // the pattern leaves open.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pat, &result);
    FcPatternDestroy(pat);
    FontFile out;
    bool covers = false;
    if (found) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file &&
            FcPatternGetCharSet(found, FC_CHARSET, 0, &chars) == FcResultMatch && chars) {
            covers = std::all_of(want.mustHave.begin(), want.mustHave.end(),
                                 [&](char32_t c) { return FcCharSetHasChar(chars, c); });
            // The string belongs to the found pattern, so it is copied before that pattern is
            // destroyed.
            out.path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(found, FC_INDEX, 0, &out.index);
        }
        FcPatternDestroy(found);
    }
    if (!covers)
        throw FontError(std::string("no ") + want.what + " font found: install the Debian package " +
                        want.package + " (sudo apt-get install " + want.package + ")");
    return out;
}
}  // namespace

FontFiles LocateFonts(const std::string& configFile) {
    if (!FcInit()) throw FontError("fontconfig could not start: install the Debian package fontconfig");
    // Null makes fontconfig use its current configuration; only one created here is destroyed
    // here, also when Match throws.
    FcConfig* config = nullptr;
    if (!configFile.empty()) {
        config = FcConfigCreate();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
            !FcConfigBuildFonts(config)) {
            FcConfigDestroy(config);
            throw FontError("font configuration unreadable: " + configFile);
        }
    }
    FontFiles files;
    try {
        files.latin = Match(config, {"sans-serif:lang=en", U"Aa0?", "Latin", "fonts-dejavu-core"});
        files.chinese = Match(config, {"sans-serif:lang=zh-cn", U"\u7b2c\u5c42Aa0", "simplified Chinese",
                                       "fonts-wqy-microhei"});
    } catch (...) {
        if (config) FcConfigDestroy(config);
        throw;
    }
    if (config) FcConfigDestroy(config);
    return files;
}

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {
    // SDL_ttf counts TTF_Init calls; each library holds one, so closing one leaves the others' fonts alive.
    if (TTF_Init() != 0) throw FontError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    // Open both now, so a broken font file stops start-up rather than the first text.
    auto fail = [this](const std::string& what) {
        // A constructor that throws never runs the destructor, so what was opened is closed here.
        for (auto& [key, font] : open_)
            if (font) TTF_CloseFont(font);
        open_.clear();
        TTF_Quit();
        throw FontError(what);
    };
    probe_ = Get(FontFace::Latin, 100, false);
    if (!probe_) fail("cannot open the Latin font " + files_.latin.path + ": " + TTF_GetError());
    TTF_Font* chinese = Get(FontFace::Chinese, 100, false);
    if (!chinese) fail("cannot open the Chinese font " + files_.chinese.path + ": " + TTF_GetError());
    // At 100 pixels the line skip reads as a percentage: 117 gives a ratio of 1.17.
    latinRatio_ = std::max(0.5f, TTF_FontLineSkip(probe_) / 100.0f);
    chineseRatio_ = std::max(0.5f, TTF_FontLineSkip(chinese) / 100.0f);
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

FontFace FontLibrary::Choose(const std::string& utf8) {
    for (char32_t c : DecodeUtf8(utf8)) {
        // ASCII is taken as covered; the first other character the Latin face lacks settles the
        // choice.
        if (c < 0x80) continue;
        if (!TTF_GlyphIsProvided32(probe_, static_cast<Uint32>(c))) return FontFace::Chinese;
    }
    return FontFace::Latin;
}

TTF_Font* FontLibrary::Get(FontFace face, int pixelSize, bool bold) {
    // Clamped before the key is made, so 600 and 900 share the entry for 512.
    pixelSize = std::clamp(pixelSize, 4, 512);
    const auto key = std::make_tuple(face, pixelSize, bold);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    const FontFile& f = face == FontFace::Latin ? files_.latin : files_.chinese;
    TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), pixelSize, f.index);
    if (font) {
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    // A failed open is stored as null too, so this key does not try the file again.
    open_.emplace(key, font);
    return font;
}

}  // namespace engine::sdl
