// hopspire: the game. Parses the command line, sets up the engine with the game's content, and runs it
// in a window (or headless); `hopspire progress` prints the saved progress instead, and the sound tools
// report on or write out the game's sounds.
#include <cstdio>
#include <string>
#include <vector>

#include "app/content_root.h"
#include "app/hopspire/commands.h"
#include "app/hopspire/contact_sheet.h"
#include "app/hopspire/options.h"
#include "engine/assets.h"
#include "engine/platform.h"

#ifndef HOPSPIRE_VERSION
#define HOPSPIRE_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    engine::SetApplicationFolderName("hopspire");
    engine::Assets::SetRoot(DefaultContentRoot(HOPSPIRE_CONTENT_DIR));
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        // Commands come first; the sound tools among them are named like options.
        for (const auto& c : Commands())
            if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
        if (args[0].rfind("--", 0) != 0) {
            std::fprintf(stderr, "hopspire: unknown command '%s' (see hopspire --help)\n", args[0].c_str());
            return 2;
        }
    }
    std::string error;
    auto options = ParseGameOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "hopspire: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(GameUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("hopspire %s\n", HOPSPIRE_VERSION);
        return 0;
    }
    if (!options->contactSheet.empty()) return RunContactSheet(*options);
    return RunGame(*options);
}
