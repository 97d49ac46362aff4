// Every #include of the repository against the layer table: nothing reaches up a tier, nothing outside the
// backends and the application touches SDL or a backend, and every folder of sources has its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layering/layer_table.h"
#include "support/game_folders.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using layering::LayerTable;

namespace {

// The folder above HOPSPIRE_TEST_DIR, worked out on the first call and kept. It is normalized
// because Resolve compares it lexically with normalized candidates, and leftover dots on one side
// only would spoil the relative path.
const fs::path& Root() {
    static const fs::path root = fs::path(HOPSPIRE_TEST_DIR).parent_path().lexically_normal();
    return root;
}

// The comparison is exact and case-sensitive, so a file with another extension is neither scanned
// for includes nor counted as a source that needs a place in the table.
bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// Forward slashes on every platform: the table's paths, the "tests/" prefix test in Resolve and
// the expected messages are all written with them.
std::string Slashed(const fs::path& p) {
    return p.generic_string();
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, which yields no include lines, while ScanRepository still lists it among the files.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The repository file a directive names, as the compiler finds it: beside the includer first (quotes
// only), then from the root, then from tests/ for the tests; empty when it is not in the repository.
std::string Resolve(const fs::path& root, const std::string& includer, const layering::IncludeLine& inc) {
    std::vector<fs::path> candidates;
    // For tests/menu/carousel_test.cpp and "menu/menu_fixture.h" the candidates are
    // tests/menu/menu/menu_fixture.h, menu/menu_fixture.h and tests/menu/menu_fixture.h, in that
    // order. The first one that exists decides, so the order of these three lines is part of the
    // result.
    if (inc.quoted) candidates.push_back(root / fs::path(includer).parent_path() / inc.header);
    candidates.push_back(root / inc.header);
    if (includer.rfind("tests/", 0) == 0) candidates.push_back(root / "tests" / inc.header);
    for (const fs::path& c : candidates) {
        std::error_code ec;
        // The error_code form makes a missing candidate answer false instead of throwing, and the
        // search goes on with the next one.
        if (!fs::is_regular_file(c, ec)) continue;
        // Normalizing folds "..", so an include written as "../engine/a.h" from world/ is judged
        // as engine/a.h. The work is purely on the text of the path; symbolic links are not
        // followed here.
        const fs::path rel = c.lexically_normal().lexically_relative(root);
        // A file that exists but lies outside the root gives a path starting with "..". It counts
        // as not in the repository, and later candidates are not tried. The empty test must come
        // first, since an empty path has no first element to look at.
        if (rel.empty() || *rel.begin() == "..") return "";
        return Slashed(rel);
    }
    return "";
}

// What one walk of the tree brings back. The files let a test prove that the walk reached the
// tree, since an empty list of violations alone would also come from reading nothing.
struct Scan {
    std::set<std::string> files;          // every source read
    std::vector<std::string> violations;  // "core/a.cpp:12: #include "content/b.h": why"
};

// Every source of the table's folders under `root` (the repository's, or a tree made by a test).
Scan ScanRepository(const LayerTable& table, const fs::path& root = Root()) {
    Scan scan;
    const auto folders = table.Folders();
    for (const std::string& folder : folders) {
        std::error_code ec;
        // A folder the table knows but the tree lacks is passed over, which lets a test scan a
        // tree holding just a few of the folders.
        if (!fs::is_directory(root / folder, ec)) continue;
        std::vector<fs::path> sources;  // in name order, so the findings read the same on every machine
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && IsSource(entry.path())) sources.push_back(entry.path());
        std::sort(sources.begin(), sources.end());
        for (const fs::path& path : sources) {
            // The path relative to the root is the form the table judges and the findings print,
            // such as world/spawner.cpp.
            const std::string file = Slashed(path.lexically_relative(root));
            scan.files.insert(file);
            for (const auto& inc : layering::IncludesOf(ReadAll(path))) {
                // The part before the first slash, or the whole header when there is none, because
                // substr accepts npos as its length.
                const std::string first = inc.header.substr(0, inc.header.find('/'));
                // Quoted includes are always taken as the repository's own. Angled ones are only
                // when they start with a folder of the table: <engine/a.h> is ours, while
                // <vector>, <SDL.h> and <gtest/gtest.h> go to the library rule. A quoted "SDL.h"
                // with no such file in the repository is therefore reported as unknown.
                const bool ours =
                    inc.quoted || (inc.header.find('/') != std::string::npos &&
                                   std::find(folders.begin(), folders.end(), first) != folders.end());
                // Stays empty when the include is allowed. One of three rules may fill it: the
                // library rule, the failed lookup, or the layer rule, which judges the resolved
                // file and not the text of the directive.
                std::optional<std::string> why;
                if (!ours)
                    why = table.WrongLibraryInclude(file, inc.header);
                else if (const std::string target = Resolve(root, file, inc); target.empty())
                    why = "not a file of the repository, so its layer is unknown";
                else
                    why = table.WrongInclude(file, target);
                // The delimiters are put back as they were written, so the finding shows the
                // directive as it reads in the source.
                if (why) {
                    const char open = inc.quoted ? '"' : '<', close = inc.quoted ? '"' : '>';
                    scan.violations.push_back(file + ":" + std::to_string(inc.line) + ": #include " + open +
                                              inc.header + close + ": " + *why);
                }
            }
        }
    }
    return scan;
}

}  // namespace

TEST(LayeringTest, EveryIncludePointsToItsOwnTierOrBelow) {
    // Built from the game folders in GameFolders(), so this run judges the real tree by the real
    // order, unlike the fixed lists in the tests below.
    const LayerTable table(GameFolders());
    const Scan scan = ScanRepository(table);
    // The scan did read the tree (a wrong root would find nothing and pass).
    for (const char* known : {"engine/engine.h", "vocabulary/vocabulary.h", "content/content.h",
                              "app/hopspire/main.cpp", "tests/layering/layering_test.cpp"})
        ASSERT_TRUE(scan.files.count(known)) << known << " was not read from " << Root();
    // ADD_FAILURE does not stop the test, so one run lists every violation.
    for (const std::string& v : scan.violations) ADD_FAILURE() << v;
}

// Covers the gap ScanRepository leaves: it walks only folders the table names, so sources in a new
// top-level folder would go unchecked without a word.
TEST(LayeringTest, EveryFolderOfSourcesHasAPlaceInTheTable) {
    const LayerTable table(GameFolders());
    const auto folders = table.Folders();
    for (const auto& entry : fs::directory_iterator(Root())) {
        const std::string name = entry.path().filename().string();
        // A folder holding CMakeCache.txt is a build tree, whatever its name; generated sources in
        // it need no layer.
        if (!entry.is_directory() || name.front() == '.' || fs::exists(entry.path() / "CMakeCache.txt"))
            continue;  // hidden folders and build folders
        if (std::find(folders.begin(), folders.end(), name) != folders.end()) continue;
        // An unknown folder is an error only once a source turns up in it at any depth, so folders
        // of pictures or documents need no entry.
        for (const auto& file : fs::recursive_directory_iterator(entry.path()))
            if (file.is_regular_file() && IsSource(file.path())) {
                ADD_FAILURE() << Slashed(file.path().lexically_relative(Root()))
                              << ": its folder has no place in the layer table";
                // One source is enough to name the folder; the rest would repeat the same failure.
                break;
            }
    }
}

TEST(LayeringTest, TheTableRefusesUpwardIncludesAndStrayBackends) {
    // A fixed list of game folders, lowest first, so the expectations below do not shift when the
    // real folders change.
    const LayerTable table({"base", "persistence", "scene", "world", "run", "ingame_ui", "replay"});
    struct Case {
        const char* includer;
        const char* target;
        bool allowed;
    };
    // Many rows come in pairs that differ in one side only, to pin both edges of a rule. For
    // example, tests/world/ may include the headless backend but not the SDL one, while tests/sdl/
    // may include the SDL one.
    const Case cases[] = {
        {"engine/ui.cpp", "engine/ui.h", true},
        {"engine/ui.cpp", "vocabulary/vocabulary.h", false},
        {"engine/ui.cpp", "base/single_instance.h", false},
        {"engine/engine.cpp", "engine/backend/headless/headless_backend.h", false},
        {"vocabulary/enum_names.cpp", "engine/log.h", true},
        {"vocabulary/enum_names.cpp", "world/spawner.h", false},
        {"vocabulary/enum_names.cpp", "base/single_instance.h", false},
        {"world/spawner.cpp", "persistence/save_format.h", true},
        {"replay/static_services.cpp", "world/spawner.h", true},
        {"world/spawner.cpp", "content/content.h", false},
        {"persistence/save_format.cpp", "app/cli_args.h", false},
        {"content/demo_scene.cpp", "base/single_instance.h", true},
        {"content/demo_scene.cpp", "replay/run_seed.h", true},  // content knows every game folder
        {"content/demo_scene.cpp", "tests/support/temp_dir.h", false},
        {"content/demo_scene.cpp", "engine/backend/headless/headless_backend.h", false},
        {"world/spawner.cpp", "engine/backend/sdl/sdl_backend.h", false},
        {"app/levelgen/main.cpp", "content/content.h", true},
        {"app/hopspire/run_game.cpp", "engine/backend/sdl/sdl_backend.h", true},
        {"tests/world/spawner_test.cpp", "engine/backend/headless/headless_backend.h", true},
        {"bench/engine_bench.cpp", "engine/backend/headless/headless_backend.h", true},
        {"tests/engine/render_test.cpp", "engine/backend/sdl/quad.h", false},
        {"tests/sdl/render_test.cpp", "engine/backend/sdl/quad.h", true},
        {"bench/render_bench.cpp", "engine/backend/sdl/sdl_backend.h", true},
        {"tests/world/spawner_test.cpp", "engine/backend/sdl/sdl_backend.h", false},
        {"engine/backend/sdl/quad.cpp", "engine/draw_list.h", true},
        {"engine/backend/sdl/quad.cpp", "engine/backend/sdl/quad.h", true},
        {"engine/backend/sdl/quad.cpp", "engine/backend/headless/headless_audio.h", false},
        {"engine/backend/sdl/quad.cpp", "vocabulary/vocabulary.h", false},
        {"world/spawner.cpp", "hazards/lava.h", false},  // a folder the table does not know
        // The game folders in their order: a folder includes itself and those below it, never one above.
        {"world/spawner.cpp", "world/spawner.h", true},
        {"world/spawner.cpp", "base/single_instance.h", true},
        {"run/game_play_status_manager.cpp", "world/spawner.h", true},
        {"ingame_ui/game_play_ui_controller.h", "run/run_screen.h", true},
        {"run/game_play_status_manager.cpp", "ingame_ui/game_play_ui_controller.h", false},
        {"scene/camera_keep_in_view.cpp", "run/player_controller.h", false},
        {"persistence/game_item_manager.cpp", "world/spawn_numbers.h", false},
        {"base/game_hold.cpp", "replay/replay.h", false},  // many folders up
        {"run/player_controller.cpp", "replay/input_script.h", false},
        // The browser backend: wired by app/web/ alone, knowing only the engine and itself.
        {"app/web/main.cpp", "engine/backend/web/web_backend.h", true},
        {"app/web/main.cpp", "content/content.h", true},
        {"engine/backend/web/web_backend.cpp", "engine/backend/web/web_canvas.h", true},
        {"engine/backend/web/web_canvas.cpp", "engine/text_layout.h", true},
        {"engine/backend/web/web_canvas.cpp", "engine/backend/sdl/quad.h", false},
        {"engine/backend/web/web_backend.cpp", "persistence/database_manager.h", false},
        {"scene/global_manager.cpp", "engine/backend/web/web_backend.h", false},
        {"tests/world/spawner_test.cpp", "engine/backend/web/web_audio.h", false},
        {"bench/render_bench.cpp", "engine/backend/web/web_canvas.h", false},
    };
    // WrongInclude returns a reason when it refuses and nothing when it allows, hence the negation
    // before comparing with `allowed`.
    for (const Case& c : cases)
        EXPECT_EQ(!table.WrongInclude(c.includer, c.target).has_value(), c.allowed)
            << c.includer << " -> " << c.target;

    // An upward include between game folders names both folders and the whole order.
    EXPECT_EQ(table.WrongInclude("persistence/game_item_manager.cpp", "world/spawn_numbers.h"),
              "world/ is above persistence/ in the order of the game folders (base < persistence < scene < "
              "world < run < ingame_ui < replay): a lower folder reaches a higher one only through an "
              "interface or a callback of its own");

    // For library headers an empty answer means allowed. SDL is open here to its own backend, the
    // app/hopspire/ program, tests/sdl/ and two benches.
    for (const char* user : {"engine/backend/sdl/sdl_input.cpp", "app/hopspire/run_game.cpp",
                             "tests/sdl/input_test.cpp", "bench/render_bench.cpp", "bench/sound_bench.cpp"})
        EXPECT_FALSE(table.WrongLibraryInclude(user, "SDL.h")) << user;
    // SDL_image.h instead of SDL.h shows that the rule covers the companion headers too. The other
    // two backends are refused as well.
    for (const char* user :
         {"engine/input.cpp", "replay/static_services.cpp", "content/demo_scene.cpp",
          "tests/engine/input_test.cpp", "tests/world/spawner_test.cpp",
          "engine/backend/headless/headless_backend.cpp", "engine/backend/web/web_canvas.cpp"})
        EXPECT_TRUE(table.WrongLibraryInclude(user, "SDL_image.h")) << user;
    EXPECT_FALSE(table.WrongLibraryInclude("replay/static_services.cpp", "vector"));
    for (const char* user : {"engine/backend/web/web_backend.cpp", "app/web/main.cpp"})
        EXPECT_FALSE(table.WrongLibraryInclude(user, "emscripten.h")) << user;
    // Being a backend or an application is not enough for Emscripten: the SDL backend and
    // app/hopspire/ are refused, and so is a header inside the emscripten/ folder.
    for (const char* user :
         {"engine/engine.cpp", "scene/global_manager.cpp", "engine/backend/sdl/sdl_backend.cpp",
          "app/hopspire/main.cpp", "tests/engine/input_test.cpp"})
        EXPECT_TRUE(table.WrongLibraryInclude(user, "emscripten/html5.h")) << user;
}

// The whole check run on a small tree made for it: an include from a game folder up to a higher one is
// found and reported as one line with the file, the line, the directive and why.
TEST(LayeringTest, AnUpwardIncludeBetweenGameFoldersFailsWithOneClearLine) {
    TempDir tree;
    const fs::path root(tree.path());
    // Folders are created first because ofstream does not make them. The stream is a temporary, so
    // it is closed and its text is on disk before the scan starts.
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("base/hold.h", "#pragma once\n");
    write("world/spawner.h", "#pragma once\n#include \"base/hold.h\"\n");
    write("run/player.h", "#pragma once\n#include \"world/spawner.h\"\n");
    write("world/spawner.cpp",
          "// The spawner.\n#include \"world/spawner.h\"\n\n#include \"run/player.h\"\n#include <vector>\n");
    const Scan scan = ScanRepository(LayerTable({"base", "world", "run"}), root);
    EXPECT_EQ(scan.files,
              (std::set<std::string>{"base/hold.h", "run/player.h", "world/spawner.cpp", "world/spawner.h"}));
    // The whole list is compared, so this also proves that the downward includes, a file's include
    // of its own header and <vector> raise nothing.
    EXPECT_EQ(
        scan.violations,
        (std::vector<std::string>{
            "world/spawner.cpp:4: #include \"run/player.h\": run/ is above world/ in the order of the game "
            "folders (base < world < run): a lower folder reaches a higher one only through an interface "
            "or a callback of its own"}));
}

TEST(LayeringTest, IncludeLinesAreReadWithTheirNumbers) {
    const std::string source =
        "// #include \"core/commented.h\"\n"
        "#include \"engine/a.h\"\n"
        "  #  include <SDL.h>\n"
        "\n"
        "#ifdef X\n"
        "#\tinclude \"tests/support/temp_dir.h\" // why\n"
        "#endif\n"
        "const char* s = \"#include \\\"core/b.h\\\"\";\n"
        "#include_next <x.h>\n"
        "#include\n";
    const auto incs = layering::IncludesOf(source);
    // An ASSERT, because the lines below index three elements.
    ASSERT_EQ(incs.size(), 3u);
    EXPECT_EQ(incs[0].line, 2);
    EXPECT_EQ(incs[0].header, "engine/a.h");
    EXPECT_TRUE(incs[0].quoted);
    EXPECT_EQ(incs[1].line, 3);
    EXPECT_EQ(incs[1].header, "SDL.h");
    EXPECT_FALSE(incs[1].quoted);
    EXPECT_EQ(incs[2].line, 6);
    EXPECT_EQ(incs[2].header, "tests/support/temp_dir.h");
}
