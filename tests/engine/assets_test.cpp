// Data assets by path, and the one-line errors for bad content.
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

using namespace engine;

namespace {
// Checks that JSON assets load by path and that bad content ends in a single error line naming the
// file and the field. Each test writes its own small files into a temporary folder that serves as
// the asset root, loads them, and reads fields through nodes. Failures are turned into text by
// ErrorOf and compared with the expected line. The root is shared by the whole program, so it is
// swapped before each test and put back after it.
class AssetsTest : public ::testing::Test {
  protected:
    // The old root is read before the new one is set; the other way round, TearDown would restore
    // the temporary folder.
    void SetUp() override {
        previous_ = Assets::Root();
        Assets::SetRoot(dir.path());
    }
    void TearDown() override { Assets::SetRoot(previous_); }
    // Parent folders are made first, as opening a file in a missing folder would fail without a
    // word. The stream is a temporary, so the text is flushed and the file closed by the end of
    // the statement, ready to be loaded.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(rel)).parent_path());
        std::ofstream(dir.File(rel)) << text;
    }
    // Only ContentError is turned into text; an exception of another type escapes and fails the
    // test. The fallback text matches none of the expected lines, so a call that wrongly succeeds
    // is caught too.
    std::string ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(no error)";
    }
    // The test framework builds a new fixture for each test, so files written by one test are not
    // seen by the next.
    TempDir dir;
    std::string previous_;
};
}  // namespace

TEST_F(AssetsTest, LoadsByPathAndReadsTypedFields) {
    Write("Prefabs/Stats/Life.json", R"({"id": 3, "step": 0.5, "name": "Life", "on": true,
        "values": [{"price": 10}, {"price": 20}], "inner": {"deep": 7}})");
    // The path is given without its ending; the loader adds .json under the root.
    DataAsset a = Assets::LoadData("Prefabs/Stats/Life");
    EXPECT_EQ(a.name, "Life");
    DataNode r = a.root();
    EXPECT_EQ(r.Int("id"), 3);
    EXPECT_FLOAT_EQ(r.Float("step"), 0.5f);
    // The same whole number can be read as a float, while the reverse is refused for a fraction
    // such as 1.5.
    EXPECT_FLOAT_EQ(r.Float("id"), 3.0f);
    EXPECT_EQ(r.String("name"), "Life");
    EXPECT_TRUE(r.Bool("on"));
    EXPECT_EQ(r.Array("values")[1].Int("price"), 20);
    EXPECT_EQ(r.Object("inner").Int("deep"), 7);
    // The forms with a fallback accept a missing field, where plain Int would throw.
    EXPECT_EQ(r.IntOr("absent", 5), 5);
    EXPECT_TRUE(r.ArrayOr("absent").empty());
}

TEST_F(AssetsTest, AllAssetsOfAFolderInNameOrder) {
    // Written out of order, so that the sorted result cannot come from the order of creation. The
    // text file and the file in the subfolder must both be passed over, which leaves three.
    Write("Prefabs/Characters/2_Baby.json", R"({"n": 2})");
    Write("Prefabs/Characters/0_Robin.json", R"({"n": 0})");
    Write("Prefabs/Characters/1_Molly.json", R"({"n": 1})");
    Write("Prefabs/Characters/readme.txt", "not an asset");
    Write("Prefabs/Characters/Sub/9.json", R"({"n": 9})");
    auto all = Assets::LoadAllData("Prefabs/Characters");
    ASSERT_EQ(all.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)].root().Int("n"), i);
}

TEST_F(AssetsTest, BadContentGivesOneLineNamingFileAndField) {
    Write("Prefabs/A.json", R"({"values": [{"price": 1}, {"cost": 2}], "n": "seven", "f": 1.5})");
    Write("Prefabs/Broken.json", R"({"n": 1,)");
    Write("Prefabs/List.json", R"([1, 2])");
    struct Case {
        std::function<void()> load;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {[] { Assets::LoadData("Prefabs/Missing"); }, "content/Prefabs/Missing.json: file is missing"},
        {[] { Assets::LoadData("Prefabs/Broken"); }, "content/Prefabs/Broken.json: not valid JSON"},
        {[] { Assets::LoadData("Prefabs/List"); },
         "content/Prefabs/List.json: the top level must be a JSON object"},
        {[] { Assets::LoadData("Prefabs/A").root().Int("id"); },
         "content/Prefabs/A.json: field 'id' is missing"},
        {[] { Assets::LoadData("Prefabs/A").root().Int("n"); },
         "content/Prefabs/A.json: field 'n' must be a whole number"},
        {[] { Assets::LoadData("Prefabs/A").root().Int("f"); },
         "content/Prefabs/A.json: field 'f' must be a whole number"},
        {[] {
             auto a = Assets::LoadData("Prefabs/A");
             // The first element has a price, so the loop gets past index 0 and throws at index 1;
             // the expected line names that index.
             for (auto& v : a.root().Array("values")) v.Int("price");
         },
         "content/Prefabs/A.json: field 'values[1].price' is missing"},
        {[] { Assets::LoadAllData("Prefabs/Nowhere"); }, "content/Prefabs/Nowhere: folder is missing"},
    };
    for (const auto& c : cases) {
        const std::string e = ErrorOf(c.load);
        // Compares only the start of the line, because a JSON error goes on with where the parser
        // stopped.
        EXPECT_EQ(e.rfind(c.expected, 0), 0u) << e;
        EXPECT_EQ(e.find('\n'), std::string::npos) << "one line: " << e;
    }
}

// A node works out where it sits only when an error line needs it: every way down names the same path
// as the fields taken, also for a node kept while the asset that holds its file moved.
TEST_F(AssetsTest, ErrorLinesNameThePathDownToTheField) {
    Write("Prefabs/Deep.json", R"({"song": {"patterns": {"a": {"lead": ["C4", 7, {"note": 1}]}}},
        "grid": [[1, 2], [3, "x"]], "list": [1, 2, "three"], "top": 4})");
    const DataAsset deep = Assets::LoadData("Prefabs/Deep");
    const DataNode r = deep.root();
    struct Case {
        std::function<void()> read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {[&] { r.Int("nope"); }, "field 'nope' is missing"},
        {[&] { r.Object("top"); }, "field 'top' must be an object"},
        {[&] { r.Object("song").Object("patterns").Object("a").Object("lead"); },
         "field 'song.patterns.a.lead' must be an object"},
        {[&] { r.Object("song").Object("patterns").Object("a").Array("lead")[1].AsString(); },
         "field 'song.patterns.a.lead[1]' must be a text"},
        {[&] { r.Object("song").Object("patterns").Object("a").Array("lead")[2].String("note"); },
         "field 'song.patterns.a.lead[2].note' must be a text"},
        {[&] { r.Array("list")[2].AsInt(); }, "field 'list[2]' must be a whole number"},
        {[&] {
             // A member reached through the value's own items, as a song reads its instruments.
             const DataNode patterns = r.Object("song").Object("patterns");
             // Child is given only the value, not its key, so the "a" in the expected path has to
             // be found from where that value sits in its parent. The value must therefore be the
             // parent's own element and not a copy.
             for (const auto& [key, value] : patterns.json().items()) patterns.Child(value).Int("beats");
         },
         "field 'song.patterns.a.beats' is missing"},
        {[&] {
             const DataNode row = r.Array("grid")[1];
             // The same for an array: the second element of the second row is "x", hence
             // grid[1][1].
             row.Child(row.json()[1]).AsFloat();
         },
         "field 'grid[1][1]' must be a number"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.read), "content/Prefabs/Deep.json: " + c.expected);

    // Nodes made before their asset moves (a list of assets growing) still name their place.
    std::vector<DataAsset> kept;
    kept.push_back(Assets::LoadData("Prefabs/Deep"));
    const DataNode lead = kept[0].root().Object("song").Object("patterns").Object("a").Array("lead")[2];
    // Eight more assets make the vector grow beyond its first storage, so the asset that the node
    // came from is moved while the node is kept.
    for (int i = 0; i < 8; ++i) kept.push_back(Assets::LoadData("Prefabs/Deep"));
    EXPECT_EQ(ErrorOf([&] { lead.Bool("note"); }),
              "content/Prefabs/Deep.json: field 'song.patterns.a.lead[2].note' must be true or false");
    // A node made for a value of its own, with the place it stands for.
    const nlohmann::json song = nlohmann::json::parse(R"({"bpm": "fast"})");
    EXPECT_EQ(ErrorOf([&] { DataNode(&song, "content/x.cpp", "song").Float("bpm"); }),
              "content/x.cpp: field 'song.bpm' must be a number");
}

TEST_F(AssetsTest, NumbersPastTheirRangeAreContentErrorsNeverWrapped) {
    // 4294967299 once wrapped to 3; 2e308 aborted the program.
    Write("Prefabs/N.json", R"({"wrap": 4294967299, "low": -2147483649, "max": 2147483647, "min": -2147483648,
        "whole": 12.0, "bigWhole": 3.0e9, "huge": 1e300, "u64": 18446744073709551615, "f": 3.4e38})");
    // 2e308 is past the largest double, about 1.8e308, so the parser refuses it and the file fails
    // on loading, before a field is read.
    Write("Prefabs/Inf.json", R"({"id": 2e308})");
    const DataAsset a = Assets::LoadData("Prefabs/N");
    const DataNode n = a.root();
    // Both ends of the 32-bit range are themselves accepted, and 12.0 counts as whole although it
    // is written with a point.
    EXPECT_EQ(n.Int("max"), 2147483647);
    EXPECT_EQ(n.Int("min"), -2147483648);
    EXPECT_EQ(n.Int("whole"), 12);
    EXPECT_FLOAT_EQ(n.Float("f"), 3.4e38f);
    // 4294967299 is 2^32 + 3, so cutting it to 32 bits would give a plausible 3. The others are
    // one below the minimum, whole numbers written as floating point, and the largest unsigned
    // 64-bit value.
    for (const char* field : {"wrap", "low", "bigWhole", "huge", "u64"})
        EXPECT_EQ(ErrorOf([&] { n.Int(field); }),
                  std::string("content/Prefabs/N.json: field '") + field +
                      "' must be a whole number from -2147483648 to 2147483647");
    // 1e300 fits a double, so the file loads; only the narrowing to float is refused.
    EXPECT_EQ(ErrorOf([&] { n.Float("huge"); }),
              "content/Prefabs/N.json: field 'huge' is past the range of a 32-bit float");
    EXPECT_EQ(
        ErrorOf([] { Assets::LoadData("Prefabs/Inf"); }).rfind("content/Prefabs/Inf.json: not valid JSON", 0),
        0u);
}

TEST_F(AssetsTest, ErrorLineStaysOneLineWhateverTheContentHolds) {
    // A file name and a quoted field value with line breaks and other control characters.
    Write("Prefabs/Odd/Bad\nName.json", "{");
    // The doubled backslashes leave JSON escapes in the file, so the parsed value holds a real
    // line break, carriage return and bell character.
    Write("Prefabs/P.json", "{\"path\": \"Sprites/a\\nb\\r\\u0007c\"}");
    const std::string named = ErrorOf([] { Assets::LoadAllData("Prefabs/Odd"); });
    // The single brace is byte 1, and the parser misses the rest at byte 2.
    EXPECT_EQ(named, "content/Prefabs/Odd/Bad\\nName.json: not valid JSON at byte 2");
    const DataAsset p = Assets::LoadData("Prefabs/P");
    const std::string quoted =
        ErrorOf([&] { p.root().Fail("path", "names a missing picture '" + p.root().String("path") + "'"); });
    EXPECT_EQ(quoted,
              "content/Prefabs/P.json: field 'path' names a missing picture 'Sprites/a\\nb\\r\\x07c'");
}

// Uses no fixture and so sees the program's own root, which holds only if the tests above have put
// it back.
TEST(ShippedContentTest, RootPointsAtTheRepositoryContent) {
    EXPECT_TRUE(std::filesystem::is_directory(Assets::Root())) << Assets::Root();
}
