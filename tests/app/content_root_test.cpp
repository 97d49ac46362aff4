// Which content folder a program reads: the installed one beside it, else the build tree's.
#include "app/content_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

TEST(ContentRootTest, InstalledContentBesideTheExecutableWinsOverTheBuildTree) {
    TempDir prefix;
    const std::string exe = prefix.File("bin/hopspire");
    const std::string installed = prefix.File("share/hopspire/content");
    struct Case {
        const char* what;
        bool makeFolder, makeFile;
        std::string exe, expected;
    };
    const Case cases[] = {
        {"no installed content: the build tree", false, false, exe, "/src/content"},
        {"a file where the folder would be: the build tree", false, true, exe, "/src/content"},
        {"installed: the folder beside bin/", true, false, exe, installed},
        {"unknown executable: the build tree", true, false, "", "/src/content"},
    };
    for (const Case& c : cases) {
        fs::remove_all(prefix.File("share"));
        fs::create_directories(prefix.File("share/hopspire"));
        if (c.makeFolder) fs::create_directories(installed);
        if (c.makeFile) std::ofstream(installed) << "x";
        EXPECT_EQ(ContentRootFor(c.exe, "/src/content"), c.expected) << c.what;
    }
}

TEST(ContentRootTest, ThisTestProgramFromTheBuildTreeReadsTheSources) {
    // A program run where it was built has no share/hopspire beside it.
    EXPECT_EQ(DefaultContentRoot(HOPSPIRE_CONTENT_DIR), HOPSPIRE_CONTENT_DIR);
}

}  // namespace
