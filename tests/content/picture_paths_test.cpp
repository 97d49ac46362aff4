// Every picture the game names exists, and every picture in content/Sprites is named: by a data asset, by
// a literal in the code, or by what the scenes and templates load when they are built and run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "content/content.h"
#include "content/templates.h"
#include "engine/assets.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "replay/static_services.h"
#include "support/game_folders.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

const fs::path kRepo = fs::path(HOPSPIRE_TEST_DIR).parent_path();
const fs::path kContent = HOPSPIRE_CONTENT_DIR;

// The folders whose code may name pictures (tests and benchmarks make pictures of their own).
std::vector<std::string> CodeFolders() {
    std::vector<std::string> folders = GameFolders();
    for (const char* f : {"content", "app", "engine", "vocabulary"}) folders.emplace_back(f);
    return folders;
}

bool IsPicture(const std::string& path) {
    return engine::Assets::Exists(path, ".svg") || engine::Assets::Exists(path, ".png");
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text without its comments, which name example paths that need not exist.
std::string WithoutComments(const std::string& code) {
    std::string out;
    out.reserve(code.size());
    bool inString = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < code.size())
                out += code[++i];
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            while (i < code.size() && code[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            const auto end = code.find("*/", i + 2);
            i = end == std::string::npos ? code.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Where a path was named, for the failure messages.
using Named = std::map<std::string, std::string>;

void CollectJsonStrings(const nlohmann::json& j, const std::string& where, Named& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.rfind("Sprites/", 0) == 0) out.emplace(s, where);
    } else if (j.is_array() || j.is_object()) {
        for (const auto& v : j) CollectJsonStrings(v, where, out);
    }
}

// Paths named by data assets: every text of every JSON file outside Sprites/ that starts "Sprites/".
Named DataAssetPaths() {
    Named out;
    for (const auto& e : fs::recursive_directory_iterator(kContent)) {
        if (e.path().extension() != ".json") continue;
        const std::string rel = fs::relative(e.path(), kContent).string();
        if (rel.rfind("Sprites/", 0) == 0) continue;  // the wall outlines
        CollectJsonStrings(nlohmann::json::parse(ReadFile(e.path())), rel, out);
    }
    return out;
}

// Literals of the code: whole paths, and folder prefixes (ending in "/") that code completes. A file that
// holds a prefix names prefix + name for every other literal of it that completes the prefix to a picture
// (`dir + "SpiderBody"`).
void CodeLiterals(Named& paths, Named& prefixes) {
    const std::regex literal("\"(Sprites/[^\"\\\\]*)\"");
    const std::regex word("\"([A-Za-z0-9_/]+)\"");
    for (const std::string& folder : CodeFolders()) {
        if (!fs::is_directory(kRepo / folder)) continue;
        for (const auto& e : fs::recursive_directory_iterator(kRepo / folder)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string code = WithoutComments(ReadFile(e.path()));
            const std::string rel = fs::relative(e.path(), kRepo).string();
            std::set<std::string> filePrefixes;
            for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) {
                const std::string s = (*m)[1];
                (s.back() == '/' ? prefixes : paths).emplace(s, rel);
                if (s.back() == '/') filePrefixes.insert(s);
            }
            for (const std::string& prefix : filePrefixes)
                for (std::sregex_iterator m(code.begin(), code.end(), word), end; m != end; ++m)
                    if (IsPicture(prefix + std::string((*m)[1])))
                        paths.emplace(prefix + std::string((*m)[1]), rel);
        }
    }
}

// What the game loads: every scene built and run for a while (start-up first, as the game starts), every
// template built, then every picture path the engine has been handed.
std::set<std::string> LoadedPaths() {
    TempDir data;
    engine::SetDataFolder(data.path());
    ResetStaticServices();
    engine::Random::Seed(5);
    std::set<std::string> out;
    {
        engine::Engine eng;
        RegisterGameContent(eng);
        eng.LoadScene(kStartUpSceneIndex);
        for (int i = 0; i < 30; ++i) eng.Step(1.0f / 60);
        for (int index : {1, 2, 3, kDemoSceneIndex}) {
            if (!eng.HasScene(index)) continue;
            eng.LoadScene(index);
            for (int i = 0; i < 120; ++i) eng.Step(1.0f / 60);
        }
        for (const std::string& path : RegisteredTemplatePaths()) eng.Instantiate(path);
        eng.Step(1.0f / 60);
        for (engine::PictureId id = 1; !engine::Pictures::PathOf(id).empty(); ++id)
            out.insert(engine::Pictures::PathOf(id));
    }
    ResetStaticServices();
    engine::SetDataFolder("");
    return out;
}

// Every picture file of content/Sprites, as an asset path (no extension).
std::set<std::string> PictureFiles() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kContent / "Sprites")) {
        const auto ext = e.path().extension();
        if (ext != ".svg" && ext != ".png") continue;
        out.insert((fs::relative(e.path(), kContent).parent_path() / e.path().stem()).string());
    }
    return out;
}

class PicturePathsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR); }
};

TEST_F(PicturePathsTest, EveryPictureADataAssetNamesExists) {
    const Named named = DataAssetPaths();
    EXPECT_GT(named.size(), 20u) << "the items, characters and themes name their pictures";
    for (const auto& [path, where] : named) EXPECT_TRUE(IsPicture(path)) << path << " named in " << where;
}

TEST_F(PicturePathsTest, EveryPictureTheCodeNamesExists) {
    Named paths, prefixes;
    CodeLiterals(paths, prefixes);
    EXPECT_GT(paths.size(), 20u);
    for (const auto& [path, where] : paths) EXPECT_TRUE(IsPicture(path)) << path << " named in " << where;
    for (const auto& [prefix, where] : prefixes)
        EXPECT_TRUE(fs::is_directory(kContent / prefix)) << prefix << " (a folder) named in " << where;
}

TEST_F(PicturePathsTest, EveryPictureTheScenesAndTemplatesLoadExists) {
    for (const std::string& path : LoadedPaths())
        if (path.rfind("Sprites/", 0) == 0) {
            EXPECT_TRUE(IsPicture(path)) << path;
        }
}

TEST_F(PicturePathsTest, EveryPictureFileIsUsed) {
    std::set<std::string> used = LoadedPaths();
    Named paths, prefixes;
    CodeLiterals(paths, prefixes);
    for (const auto& p : paths) used.insert(p.first);
    for (const auto& p : DataAssetPaths()) used.insert(p.first);
    const std::set<std::string> files = PictureFiles();
    EXPECT_GT(files.size(), 100u);
    for (const std::string& file : files)
        EXPECT_TRUE(used.count(file)) << "content/" << file << " is named by no template, data asset or code";
    // A wall's contact outline belongs to a wall picture of the same name.
    for (const auto& e : fs::recursive_directory_iterator(kContent / "Sprites")) {
        if (e.path().extension() != ".json") continue;
        fs::path picture = e.path();
        picture.replace_extension(".svg");
        EXPECT_TRUE(fs::exists(picture)) << e.path() << " outlines no picture";
    }
}

}  // namespace
