// The settings store: any file is read in full, in part (the keys that are whole numbers of 32 bits) or
// not at all; the read-only reading and the game's agree; what the game writes back reads back the same.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings_store.h"
#include "fuzz/targets/fuzz_targets.h"
#include "drive/temp_dir.h"

namespace {
// A folder of this process's own, emptied before every input and removed at exit. Held on the heap: it
// must outlive the static objects that are destroyed before the exit handler runs.
const std::string& Folder() {
    static TempDir* folder = [] {
        auto* made = new TempDir("hopspire-fuzz");
        if (!made->ok()) std::abort();
        std::atexit([] { delete folder; });
        return made;
    }();
    return folder->path();
}

void Empty(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(e.path(), ec);
}

bool OneLine(const std::string& s) {
    return s.find('\n') == std::string::npos && s.find('\r') == std::string::npos;
}
}  // namespace

int FuzzSettingsStore(const std::uint8_t* data, std::size_t size) {
    PrepareFuzzing();
    const std::string folder = Folder();
    Empty(folder);
    const std::string file = folder + "/" + engine::SettingsStore::FileName;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << bytes;

    engine::SettingsStore look(file, engine::SettingsStore::ReadOnly{});
    FUZZ_CHECK(OneLine(look.problem()));
    {
        std::ifstream in(file, std::ios::binary);
        const std::string still((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FUZZ_CHECK(still == bytes);  // reading only changes nothing
    }
    engine::SettingsStore game(file);
    FUZZ_CHECK(game.values() == look.values());
    game.SetInt("FuzzProbe", 7);
    engine::SettingsStore again(file);
    FUZZ_CHECK(again.problem().empty());
    FUZZ_CHECK(again.GetInt("FuzzProbe") == 7);
    auto expected = look.values();
    expected["FuzzProbe"] = 7;
    FUZZ_CHECK(again.values() == expected);
    return 0;
}
