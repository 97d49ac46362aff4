/*
 * Draws every picture of the content, labelled and in its tint, onto one large PNG.
 * WindowContactSheet lists the pictures, registers the game content in an engine to learn their
 * tints, then has BuildPage fill one draw list per page. Each page is rendered in software into a
 * single reused tile surface and copied to its place on the sheet. The data folder, seed and
 * static services must be set before the engine is created, and each page must be flushed before
 * its tile is copied.
 */
#include "app/hopspire/contact_sheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "app/hopspire/window_module.h"
#include "base/static_services.h"
#include "content/content.h"
#include "content/picture_tints.h"
#include "drive/temp_dir.h"
#include "engine/assets.h"
#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/font_library.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/picture_size.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "scene/scene_info_model.h"
#include "vocabulary/enum_names.h"

namespace fs = std::filesystem;

// Returns paths relative to the content root without extension, so Sprites/App/Icon.svg becomes
// Sprites/App/Icon. The match is case-sensitive, and a folder that cannot be opened gives an empty
// list.
std::vector<std::string> ContentPictures() {
    std::vector<std::string> out;
    const fs::path root = engine::Assets::Root();
    std::error_code ec;
    // The error code is tested on every turn, so a failure part way ends the walk with what was
    // found so far.
    for (fs::recursive_directory_iterator it(root / "Sprites", ec), end; !ec && it != end; it.increment(ec)) {
        const auto ext = it->path().extension();
        if (ext != ".svg" && ext != ".png") continue;
        out.push_back((fs::relative(it->path(), root).parent_path() / it->path().stem()).generic_string());
    }
    // Directory order is unspecified; sorting gives each picture the same cell on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// A page is the game's portrait layout, so the renderer's letterbox fills it exactly; pages sit side by
// side, kPagesAcross to a row.
constexpr int kPagesAcross = 3;
// Four columns by six rows make 24 pictures a page.
constexpr int kColumns = 4;
constexpr int kRows = 6;
constexpr float kHeader = 64;
constexpr float kCellW = engine::kReferenceWidth / kColumns;
// The rows share what the header leaves, so a taller header makes every cell shorter.
constexpr float kCellH = (engine::kReferenceHeight - kHeader) / kRows;
constexpr float kMargin = 6;
// Room for the label's lines as BuildPage places them: two path lines of 14 take 0 to 28 and the
// details 29 to 43, just inside 44.
constexpr float kLabelH = 44;
// Small pictures are enlarged at most twice: one of 16 by 16 is never drawn larger than 32 by 32.
constexpr float kMaxUpscale = 2;

// The same colour fills the sheet surface in WindowContactSheet, so places without a page match
// the pages' background; change both together.
const engine::Color kSheet = engine::Color::Bytes(30, 32, 44);
const engine::Color kUiCell = engine::Color::Bytes(44, 46, 66);

// Lets every early return free the surfaces; unique_ptr does not call it for a null pointer.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The Rec. 709 weights, applied to the stored channel values as they are. They add up to 1, so
// white gives 1 and black 0.
float Luminance(engine::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Positions are centres, not corners. With kNoPicture it serves as a plain coloured rectangle.
engine::DrawCommand Box(engine::PictureId picture, engine::Vector2 centre, engine::Vector2 size,
                        engine::Color color) {
    engine::DrawCommand c;
    c.picture = picture;
    c.transform = engine::Matrix2D::TRS(centre, 0, {1, 1});
    c.size = size;
    c.color = color;
    return c;
}

void Label(engine::DrawList& list, const std::string& text, engine::Vector2 centre, engine::Vector2 size,
           float height, engine::Color color, bool bold, engine::TextAlign align) {
    engine::TextBlock block;
    block.runs.push_back({text, color, height, bold, engine::kNoPicture});
    block.align = align;
    engine::DrawCommand c = Box(engine::kNoPicture, centre, size, engine::Color::White());
    c.kind = engine::DrawKind::Text;
    // The command refers to its text by index, so the size is read before the block is appended.
    // Clearing or reordering texts without ui would break the link.
    c.text = static_cast<std::int32_t>(list.texts.size());
    list.texts.push_back(std::move(block));
    list.ui.push_back(c);
}

std::string Describe(engine::Color c) {
    char buf[40];
    // Channels from 0 to 1 are rounded to bytes, so white becomes #ffffff.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    std::string s = buf;
    // Opacity is named only when it matters: an alpha of 0.5 adds 50%, a full one adds nothing.
    if (c.a < 0.999f) s += " " + std::to_string(static_cast<int>(std::lround(c.a * 100))) + "%";
    return s;
}

// One page: its header and its cells, the pictures from `first` on.
void BuildPage(engine::DrawList& list, const std::vector<std::string>& pictures, std::size_t first,
               const std::map<std::string, PictureTint>& tints, const SceneColorInfoModel& palette, int page,
               int pages) {
    // The same list is used for every page, so the previous page's commands and texts must go
    // first.
    list.Clear();
    list.camera.background = kSheet;
    const std::string title = "Tinted in the " + std::string(NameOf(palette.colorId)) +
                              " palette, the Color theme's first   " + std::to_string(page + 1) + " / " +
                              std::to_string(pages);
    Label(list, title, {engine::kReferenceWidth / 2, engine::kReferenceHeight - kHeader / 2},
          {engine::kReferenceWidth - 24, kHeader}, 20, engine::Color::White(), true,
          engine::TextAlign::MiddleCenter);
    // The last page may hold fewer pictures than cells; the second test stops it at the end of the
    // list.
    for (int i = 0; i < kColumns * kRows && first + i < pictures.size(); ++i) {
        const std::string& path = pictures[first + i];
        const int col = i % kColumns, row = i / kColumns;
        // The vertical axis points up, so rows are counted down from below the header. Picture 5
        // of a page, counting from 0, lands in column 1 of row 1.
        const float left = col * kCellW, top = engine::kReferenceHeight - kHeader - row * kCellH;
        auto tint = tints.find(path);
        // A picture without an entry gets a default PictureTint rather than being left out.
        const PictureTint t = tint == tints.end() ? PictureTint{} : tint->second;
        // World pictures on the palette's backdrop, as the game shows them; the interface's on a dark one.
        const engine::Color cell = t.seen && !t.ui ? palette.bgColor : kUiCell;
        // The cell is one margin smaller than its slot each way, which leaves 3 units on every
        // side and 6 between neighbours.
        list.ui.push_back(Box(engine::kNoPicture, {left + kCellW / 2, top - kCellH / 2},
                              {kCellW - 2 * kMargin / 2, kCellH - kMargin}, cell));
        const engine::PictureId id = engine::Pictures::Intern(path);
        const engine::Vector2 natural = engine::PictureSize(id);
        const float boxW = kCellW - 2 * kMargin, boxH = kCellH - kLabelH - 2 * kMargin;
        // The tighter of the two fits is used for both sides, which keeps the proportions. Raising
        // a size to at least 1 avoids dividing by zero for an empty picture.
        const float scale =
            std::min({boxW / std::max(natural.x, 1.0f), boxH / std::max(natural.y, 1.0f), kMaxUpscale});
        list.ui.push_back(Box(id, {left + kCellW / 2, top - kMargin - boxH / 2},
                              {natural.x * scale, natural.y * scale}, t.color));
        // Dark ink goes on light cells and white on the rest: kUiCell has a luminance of about
        // 0.18, so its labels are white.
        const engine::Color ink =
            Luminance(cell) > 0.55f ? engine::Color::Bytes(20, 22, 30) : engine::Color::White();
        const std::string details = std::to_string(static_cast<int>(natural.x)) + " x " +
                                    std::to_string(static_cast<int>(natural.y)) + "   " +
                                    (t.seen ? Describe(t.color) : std::string("own colours"));
        // The path on one line, or broken after a '/' onto two when it is long; then size and tint.
        const float labelTop = top - kCellH + kMargin / 2 + kLabelH;
        // This string hides the parameter of the same name until the end of the loop body; the
        // loop's own condition still uses the index.
        std::string first = path, second;
        const auto cut = path.rfind('/');
        // Sprites/App/Icon has 16 characters and stays whole. A path of more than 26 is cut after
        // its last slash, which remains on the first line.
        if (path.size() > 26 && cut != std::string::npos) {
            first = path.substr(0, cut + 1);
            second = path.substr(cut + 1);
        }
        const float lineH = second.empty() ? 26 : 14;
        Label(list, first, {left + kCellW / 2, labelTop - lineH / 2}, {kCellW - 6, lineH}, 12, ink, true,
              engine::TextAlign::MiddleCenter);
        if (!second.empty())
            Label(list, second, {left + kCellW / 2, labelTop - 21}, {kCellW - 6, 14}, 12, ink, true,
                  engine::TextAlign::MiddleCenter);
        Label(list, details, {left + kCellW / 2, labelTop - 36}, {kCellW - 8, 14}, 10.5f, ink, false,
              engine::TextAlign::MiddleCenter);
    }
}

// Returns the exit status, so a failing step can report and leave in one statement.
int Fail(const std::string& line) {
    std::fprintf(stderr, "hopspire: contact sheet: %s\n", line.c_str());
    return 1;
}

}  // namespace

int WindowContactSheet(const GameOptions& options) {
    // The root has to be set before the pictures are listed and the content is registered, as both
    // depend on it.
    if (!options.contentDir.empty()) engine::Assets::SetRoot(options.contentDir);
    // A data folder of its own, so that building the scenes can never touch the player's progress.
    TempDir data("hopspire-sheet");
    if (!data.ok()) return Fail("cannot make a temporary data folder");
    engine::SetDataFolder(data.path());
    // A fixed seed of 1 unless one is given, so that random choices made while building the scenes
    // repeat from one sheet to the next.
    engine::Random::Seed(options.seed ? *options.seed : 1);
    ResetStaticServices();

    const std::vector<std::string> pictures = ContentPictures();
    if (pictures.empty()) return Fail("no pictures under " + engine::Assets::Root() + "/Sprites");
    std::map<std::string, PictureTint> tints;
    const SceneColorInfoModel* palette = nullptr;
    engine::Engine eng;
    try {
        RegisterGameContent(eng);
        palette = ColorThemeFirstPalette();
        if (!palette) return Fail("the content has no palette for the Color theme");
        tints = PictureTints(eng, *palette);
    } catch (const engine::ContentError& e) {
        return Fail(std::string("bad content: ") + e.what());
    }

    const int perPage = kColumns * kRows;
    // Rounds up: 50 pictures give 73 / 24, which is 3 pages. The list is not empty here, so there
    // is at least one page and across below cannot be zero.
    const int pages = static_cast<int>((pictures.size() + perPage - 1) / perPage);
    // The sheet is only as wide as it needs to be: two pages make two columns, while seven make
    // three columns and three rows.
    const int across = std::min(pages, kPagesAcross);
    const int down = (pages + across - 1) / across;
    const int pageW = static_cast<int>(engine::kReferenceWidth),
              pageH = static_cast<int>(engine::kReferenceHeight);
    // No subsystem is asked for: drawing goes to surfaces in memory, so neither a window nor a
    // display is needed.
    if (SDL_Init(0) != 0) return Fail(std::string("SDL could not start: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    Surface sheet(
        SDL_CreateRGBSurfaceWithFormat(0, across * pageW, down * pageH, 32, SDL_PIXELFORMAT_ARGB8888));
    Surface tile(SDL_CreateRGBSurfaceWithFormat(0, pageW, pageH, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!sheet || !tile) return Fail(std::string("cannot make the picture: ") + SDL_GetError());
    // Covers the places no page will fill, such as the last two of a sheet with seven pages.
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 30, 32, 44));
    // The renderer draws straight into the tile's pixels, so the tile must outlive it.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(tile.get());
    if (!renderer) return Fail(std::string("cannot start the software renderer: ") + SDL_GetError());
    std::string error;
    // The fonts and the drawer live only inside this block, so they are gone before the renderer
    // is destroyed. A font error is only noted here, so that the renderer is destroyed in that
    // case too.
    try {
        engine::sdl::FontLibrary fonts(engine::sdl::LocateFonts());
        engine::sdl::DrawListRenderer drawer(renderer, fonts);
        drawer.SetDirectTarget(tile.get());
        engine::DrawList list;
        for (int page = 0; page < pages; ++page) {
            BuildPage(list, pictures, static_cast<std::size_t>(page) * perPage, tints, *palette, page, pages);
            drawer.Draw(list);
            // SDL may hold drawing commands back in a batch; without the flush the copy below
            // could miss part of this page.
            SDL_RenderFlush(renderer);
            // With three pages across, page 4, counting from 0, goes to column 1 of row 1.
            SDL_Rect at{(page % across) * pageW, (page / across) * pageH, pageW, pageH};
            SDL_BlitSurface(tile.get(), nullptr, sheet.get(), &at);
        }
    } catch (const engine::sdl::FontError& e) {
        error = e.what();
    }
    SDL_DestroyRenderer(renderer);
    if (!error.empty()) return Fail(error);
    auto* p = static_cast<Uint32*>(sheet->pixels);
    // Sets the top byte, alpha in ARGB8888, so the PNG is fully opaque whatever blending left
    // there. Pixels of four bytes leave no padding between rows, so the surface can be walked as
    // one array.
    for (int i = 0; i < sheet->w * sheet->h; ++i) p[i] |= 0xFF000000u;
    if (IMG_SavePNG(sheet.get(), options.contactSheet.c_str()) != 0)
        return Fail("cannot write " + options.contactSheet + ": " + IMG_GetError());
    std::size_t untinted = 0;
    // Counts the pictures with no entry or never seen, the same ones BuildPage labels as having
    // their own colours.
    for (const std::string& path : pictures) untinted += tints.count(path) && tints.at(path).seen ? 0 : 1;
    std::printf("hopspire: saved %zu pictures on %d pages to %s (%zu drawn in their own colours)\n",
                pictures.size(), pages, options.contactSheet.c_str(), untinted);
    return 0;
}
