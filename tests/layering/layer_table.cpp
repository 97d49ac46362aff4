// The layer table of the house plan and the reading of #include lines.
#include "layering/layer_table.h"

#include <algorithm>

namespace layering {

namespace {

// The closing slash matters: after the prefix is cut, the rest starts at the backend's own folder,
// "engine/backend/sdl/window.h" leaving "sdl/window.h".
constexpr std::string_view kBackendPrefix = "engine/backend/";

// substr stops at the end of s, so a text shorter than the prefix compares unequal instead of
// being read past its end.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A path without a slash gives an empty name, which PlaceOf turns into no place.
std::string_view FirstFolder(std::string_view path) {
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

const char* TierName(Tier t) {
    switch (t) {
        case Tier::Engine:
            return "the engine";
        case Tier::Vocabulary:
            return "the vocabulary";
        case Tier::Game:
            return "the game";
        case Tier::Content:
            return "the content";
        case Tier::Top:
            return "the programs";
        case Tier::Backend:
            return "a backend";
    }
    return "?";
}

}  // namespace

LayerTable::LayerTable(std::vector<std::string> gameFolders) : gameFolders_(std::move(gameFolders)) {}

// Backends are matched first, because their paths also begin with engine/ and would otherwise get
// the engine's tier.
std::optional<Place> LayerTable::PlaceOf(std::string_view path) const {
    if (StartsWith(path, kBackendPrefix)) {
        const std::string_view rest = path.substr(kBackendPrefix.size());
        const std::string_view name = FirstFolder(rest);
        // A file lying directly in engine/backend/ names no backend, so it has no place instead of
        // falling through to the engine.
        if (name.empty()) return std::nullopt;
        return Place{Tier::Backend, std::string(kBackendPrefix) + std::string(name), std::string(name)};
    }
    const std::string folder(FirstFolder(path));
    if (folder == "engine") return Place{Tier::Engine, folder, {}};
    if (folder == "vocabulary") return Place{Tier::Vocabulary, folder, {}};
    if (const auto game = std::find(gameFolders_.begin(), gameFolders_.end(), folder);
        game != gameFolders_.end())
        return Place{Tier::Game, folder, {}, static_cast<int>(game - gameFolders_.begin())};
    if (folder == "content") return Place{Tier::Content, folder, {}};
    if (folder == "app" || folder == "tests" || folder == "bench" || folder == "fuzz")
        return Place{Tier::Top, folder, {}};
    return std::nullopt;
}

bool LayerTable::MayUseSdl(std::string_view includer) const {
    return StartsWith(includer, "engine/backend/sdl/") || StartsWith(includer, "app/") ||
           StartsWith(includer, "tests/sdl/") || StartsWith(includer, "bench/");
}

// Both places are settled first, then backends, and only then are tiers compared. Tier::Backend is
// the last enumerator, so in a plain comparison app/ could include no backend and a backend could
// include everything.
std::optional<std::string> LayerTable::WrongInclude(std::string_view includer,
                                                    std::string_view target) const {
    const auto from = PlaceOf(includer);
    const auto to = PlaceOf(target);
    if (!from) return std::string(FirstFolder(includer)) + "/ has no place in the layer table";
    if (!to) return std::string(FirstFolder(target)) + "/ has no place in the layer table";

    if (to->tier == Tier::Backend) {
        if (from->folder == to->folder || from->folder == "app") return std::nullopt;
        // Every test and benchmark runs on the headless backend; the desktop one has its own tests.
        if (to->backend == "headless" && from->tier == Tier::Top) return std::nullopt;
        if (to->backend == "sdl" && MayUseSdl(includer)) return std::nullopt;
        return "a backend header: only that backend and app/ wire backends (headless: also tests and "
               "benchmarks; sdl: also tests/sdl/ and the benchmarks)";
    }
    // The target is no backend from here on.
    if (from->tier == Tier::Backend) {
        if (to->tier == Tier::Engine) return std::nullopt;
        return to->folder + "/ is " + TierName(to->tier) + ": a backend knows only the engine and itself";
    }
    // The order of the enumerators is the rule itself: content (3) may include a game folder (2),
    // not the reverse. Equal tiers pass, so tests/ may include app/.
    if (static_cast<int>(to->tier) > static_cast<int>(from->tier))
        return to->folder + "/ (" + TierName(to->tier) + ") is above " + from->folder + "/ (" +
               TierName(from->tier) + ") in the layer table";
    // Equal ranks mean the same folder, which may include itself.
    if (to->tier == Tier::Game && from->tier == Tier::Game && to->gameRank > from->gameRank)
        return to->folder + "/ is above " + from->folder + "/ in the order of the game folders (" +
               GameOrder() +
               "): a lower folder reaches a higher one only through an interface or a "
               "callback of its own";
    return std::nullopt;
}

std::optional<std::string> LayerTable::WrongLibraryInclude(std::string_view includer,
                                                           std::string_view header) const {
    // The prefix has no slash, so it covers both "emscripten.h" and "emscripten/html5.h".
    if (StartsWith(header, "emscripten")) {
        // The browser's platform: only its backend and the page's program (app/web/) call it.
        if (StartsWith(includer, "engine/backend/web/") || StartsWith(includer, "app/web/"))
            return std::nullopt;
        return std::string("emscripten: only the browser backend and app/web/ use it");
    }
    // Headers of libraries other than these two are not restricted.
    if (!StartsWith(header, "SDL")) return std::nullopt;
    if (MayUseSdl(includer)) return std::nullopt;
    return std::string("SDL: only the desktop backend, app/, tests/sdl/ and the benchmarks use it");
}

std::string LayerTable::GameOrder() const {
    std::string order;
    for (const std::string& f : gameFolders_) order += (order.empty() ? "" : " < ") + f;
    return order;
}

// These names must match those PlaceOf knows; a folder added to one belongs in the other. Backends
// are absent because they lie inside engine/.
std::vector<std::string> LayerTable::Folders() const {
    std::vector<std::string> folders = {"engine", "vocabulary"};
    folders.insert(folders.end(), gameFolders_.begin(), gameFolders_.end());
    for (const char* f : {"content", "app", "tests", "bench", "fuzz"}) folders.emplace_back(f);
    return folders;
}

// Works line by line without preprocessing, so directives in inactive #if branches are listed too.
// The headers are copied, so the result outlives the source text.
std::vector<IncludeLine> IncludesOf(std::string_view source) {
    std::vector<IncludeLine> out;
    int number = 0;
    while (!source.empty()) {
        const auto eol = source.find('\n');
        std::string_view line = source.substr(0, eol);
        // The last line may lack a newline. Without this case npos + 1 would wrap to 0 and the
        // loop would read the same text for ever.
        source = eol == std::string_view::npos ? std::string_view{} : source.substr(eol + 1);
        // Counted before any line is skipped, so the numbers match the source.
        ++number;

        auto skipSpace = [&] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        };
        skipSpace();
        if (line.empty() || line.front() != '#') continue;
        line.remove_prefix(1);
        skipSpace();
        if (!StartsWith(line, "include")) continue;
        line.remove_prefix(7);
        skipSpace();
        // Also drops #include_next and includes named by a macro, since neither has a quote or
        // bracket here.
        if (line.empty() || (line.front() != '"' && line.front() != '<')) continue;
        const char close = line.front() == '"' ? '"' : '>';
        // The search starts after the opening mark: in "a.h" with its quotes the closing one is at
        // 4, and the 3 characters from 1 are the header. Anything after it is ignored.
        const auto end = line.find(close, 1);
        if (end == std::string_view::npos) continue;
        out.push_back({number, std::string(line.substr(1, end - 1)), close == '"'});
    }
    return out;
}

}  // namespace layering
