// The house's layer table as code: which folder a source belongs to and which includes it may make.
// Paths are relative to the repository's root, with forward slashes ("run/player_stats_controller.h").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

// Bottom to top; a folder may include its own tier and those below. Within the game tier the folders keep
// an order of their own: each includes only itself and the folders below it. Backends stand apart: they
// implement the engine's interfaces and are wired by the application.
enum class Tier { Engine, Vocabulary, Game, Content, Top, Backend };

struct Place {
    Tier tier;
    std::string folder;   // "engine", "run", "engine/backend/sdl", "tests"...
    std::string backend;  // "sdl", "headless", "web" for a backend; empty otherwise
    int gameRank = -1;    // a game folder's place in the order of the game folders, from 0 at the bottom
};

class LayerTable {
  public:
    // The game folders bottom first, as the build lists them.
    explicit LayerTable(std::vector<std::string> gameFolders);

    // The place of a path in the table; nothing for a folder the table does not know.
    std::optional<Place> PlaceOf(std::string_view path) const;

    // Why `includer` may not include the repository file `target`, or nothing when it may.
    std::optional<std::string> WrongInclude(std::string_view includer, std::string_view target) const;

    // Why `includer` may not include the library header <header> (SDL is for the desktop backend, the
    // application and the backend's own tests and benchmark), or nothing when it may.
    std::optional<std::string> WrongLibraryInclude(std::string_view includer, std::string_view header) const;

    // The top-level folders that hold sources and appear in the table, bottom first.
    std::vector<std::string> Folders() const;

    // The game folders bottom first, for messages: "base < tuning < ...".
    std::string GameOrder() const;

  private:
    bool MayUseSdl(std::string_view includer) const;

    std::vector<std::string> gameFolders_;
};

struct IncludeLine {
    int line = 0;         // from 1
    std::string header;   // between the quotes or the angle brackets
    bool quoted = false;  // "..." rather than <...>
};

// The #include directives of a source text, in order.
std::vector<IncludeLine> IncludesOf(std::string_view source);

}  // namespace layering
