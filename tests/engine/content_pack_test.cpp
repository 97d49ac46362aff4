// The content as one pack (the browser build's): the game's own content read from the pack that the build's
// packer makes is the same as read from its folder (every data asset, every folder listing, every picture's
// bytes and size), and a pack that is not in its form is refused with one line naming it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/assets.h"
#include "engine/picture_size.h"
#include "engine/sprite.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The content's files as the packer takes them: every .json, .svg and .png, by relative path.
std::vector<std::string> ContentFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(HOPSPIRE_CONTENT_DIR)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".json" || ext == ".svg" || ext == ".png"))
            out.push_back(fs::relative(e.path(), HOPSPIRE_CONTENT_DIR).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

class ContentPackTest : public ::testing::Test {
  protected:
    ~ContentPackTest() override {
        Assets::UnmountPack();
        Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    }
    TempDir dir;
};

TEST_F(ContentPackTest, TheGamesContentReadsTheSameFromTheBuildsPackAsFromItsFolder) {
    const std::string pack = dir.File("content.pack");
    const std::string packer = std::string(HOPSPIRE_TEST_DIR) + "/../scripts/web-tools/pack-content.js";
    const std::string command = "node '" + packer + "' '" + pack + "' '" + HOPSPIRE_CONTENT_DIR + "'";
    if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "no node to run the packer";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Everything read from the folder first.
    Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    const std::vector<std::string> files = ContentFiles();
    ASSERT_GT(files.size(), 100u);
    std::map<std::string, nlohmann::json> data;
    std::map<std::string, std::string> pictures;
    std::map<std::string, std::vector<std::string>> listings;
    for (const std::string& f : files) {
        const std::string path = f.substr(0, f.rfind('.')), ext = f.substr(f.rfind('.'));
        if (ext == ".json")
            data[path] = Assets::LoadData(path).json;
        else
            pictures[f] = *Assets::ReadBytes(path, ext);
        const std::string folder = fs::path(path).parent_path().generic_string();
        listings[folder + ext] = Assets::ListFolder(folder, ext);
    }
    std::map<std::string, Vector2> sizes;
    for (const auto& [f, bytes] : pictures)
        if (f.ends_with(".svg")) sizes[f] = PictureSize(Pictures::Intern(f.substr(0, f.size() - 4)));

    // Then from the pack, with the folder out of reach.
    Assets::SetRoot(dir.File("no-such-folder"));
    Assets::MountPack(pack);
    for (const auto& [path, json] : data) {
        EXPECT_EQ(Assets::LoadData(path).json, json) << path;
        EXPECT_TRUE(Assets::Exists(path, ".json")) << path;
    }
    for (const auto& [f, bytes] : pictures) {
        const std::string path = f.substr(0, f.rfind('.')), ext = f.substr(f.rfind('.'));
        EXPECT_EQ(Assets::ReadBytes(path, ext), bytes) << f;
    }
    for (const auto& [key, names] : listings) {
        const std::string folder = key.substr(0, key.rfind('.')), ext = key.substr(key.rfind('.'));
        EXPECT_EQ(Assets::ListFolder(folder, ext), names) << key;
    }
    EXPECT_EQ(Assets::LoadAllData("Sounds").size(), listings["Sounds.json"].size());
    EXPECT_FALSE(Assets::Exists("Sounds/NoSuchSound", ".json"));
    EXPECT_EQ(Assets::ReadBytes("Sounds/NoSuchSound", ".json"), std::nullopt);
    EXPECT_EQ(ErrorOf([] { Assets::LoadData("Sounds/NoSuchSound"); }),
              "content/Sounds/NoSuchSound.json: file is missing or unreadable (not in the content pack)");
    EXPECT_EQ(ErrorOf([] { Assets::LoadAllData("NoSuchFolder"); }),
              "content/NoSuchFolder: folder is missing");
    // Picture sizes are read from the pack too (the size cache starts over for another content root).
    for (const auto& [f, size] : sizes) {
        const Vector2 s = PictureSize(Pictures::Intern(f.substr(0, f.size() - 4)));
        EXPECT_EQ(s.x, size.x) << f;
        EXPECT_EQ(s.y, size.y) << f;
    }
}

TEST_F(ContentPackTest, APackNotInItsFormIsRefusedWithOneLineNamingIt) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    const Case cases[] = {
        {"another kind of file", "PK\x03\x04", "no \"HSPACK 1\" first line"},
        {"no count", "HSPACK 1\n", "no count of files"},
        {"a count that is no number", "HSPACK 1\nmany\n", "no count of files"},
        {"an index line without a size", "HSPACK 1\n1\nA.json\n{}", "index line 1 is not PATH<tab>BYTES"},
        {"an index cut short", "HSPACK 1\n2\nA.json\t2\n{}", "index line 2 is not PATH<tab>BYTES"},
        {"a file past the end", "HSPACK 1\n1\nA.json\t20\n{}", "A.json runs past the end"},
        {"bytes after the last file", "HSPACK 1\n1\nA.json\t2\n{}{}", "bytes after the last file"},
        {"a path twice", "HSPACK 1\n2\nA.json\t2\nA.json\t2\n{}[]", "A.json is in the index twice"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.File("bad.pack");
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_EQ(ErrorOf([&] { Assets::MountPack(file); }), file + ": not a content pack (" + c.error + ")")
            << c.what;
        EXPECT_FALSE(Assets::PackMounted()) << c.what;
    }
    EXPECT_EQ(ErrorOf([&] {
                  Assets::MountPack(dir.File("missing.pack"));
              }).rfind(dir.File("missing.pack") + ": the content pack is missing or unreadable (", 0),
              0u);

    // The smallest good pack: an asset of its own, read as from a folder.
    const std::string file = dir.File("good.pack");
    std::ofstream(file, std::ios::binary) << "HSPACK 1\n2\nA/B.json\t8\nA/C.svg\t4\n{\"n\": 3}<svg";
    Assets::MountPack(file);
    EXPECT_EQ(Assets::LoadData("A/B").root().Int("n"), 3);
    EXPECT_EQ(Assets::ListFolder("A", ".json"), std::vector<std::string>{"A/B"});
    EXPECT_EQ(Assets::ReadBytes("A/C", ".svg"), "<svg");
    Assets::UnmountPack();
    EXPECT_FALSE(Assets::PackMounted());
}
}  // namespace
