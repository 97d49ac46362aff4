// `hopspire progress [--data-dir DIR] [--json]`: what the game would load from a data folder. Unreadable
// save files are reported, not kept aside: this command writes, renames and creates nothing.
#include "app/hopspire/progress_command.h"

#include <cstdio>

#include "app/cli_args.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "persistence/progress_report.h"

namespace {
const char* const kUsage =
    "usage: hopspire progress [--data-dir DIR] [--json]\n"
    "\n"
    "Prints the saved progress the game would load: characters with their unlock state and grades, the\n"
    "inventory, the records by mode and character, the hero-mode flags and the settings-store values.\n"
    "No file is changed; a save file the game could not read is listed with the reason.\n"
    "\n"
    "options:\n"
    "  --data-dir DIR  read the progress kept in DIR\n"
    "                  (default: $XDG_DATA_HOME/hopspire or ~/.local/share/hopspire)\n"
    "  --json          print one JSON object instead of text\n"
    "  --help          show this text and exit\n";
}  // namespace

// Returns 0 when the report was printed, even if it lists unreadable files, and 2 for bad
// arguments or bad content.
int RunProgressCommand(const std::vector<std::string>& args) {
    bool json = false;
    std::string dataDir;
    ArgReader r(args);
    while (r.Next()) {
        // Help returns from inside the loop, so arguments after it are never looked at, while an
        // error before it has already ended the loop.
        if (r.Is("--help") || r.Is("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (r.Is("--json")) {
            json = true;
        } else if (r.Is("--data-dir")) {
            auto v = r.Value("a folder");
            // Leaves the loop with the reader's error set; the check after the loop prints it, as
            // it does for an unknown argument.
            if (!v) break;
            dataDir = *v;
        } else {
            r.Unknown("hopspire progress");
            break;
        }
    }
    if (!r.error.empty()) {
        std::fprintf(stderr, "hopspire progress: %s\n", r.error.c_str());
        return 2;
    }
    // Must come before the report is read, or the default folder would be read instead of DIR.
    if (!dataDir.empty()) engine::SetDataFolder(dataDir);
    // The report says what matters; the game's own diagnostics would only repeat it.
    engine::SetLogThreshold(engine::LogLevel::Error);
    // The report is read whole before anything is printed, so bad content met while reading leaves
    // standard output empty.
    try {
        const ProgressReport report = ProgressReport::Read();
        if (json)
            std::printf("%s\n", report.ToJson().dump(2).c_str());
        else
            std::fputs(report.ToText().c_str(), stdout);
        // Goes to standard error, so with --json standard output still holds just the one object.
        if (report.HasUnreadableFiles())
            std::fprintf(stderr, "hopspire progress: some saved files are unreadable (listed above)\n");
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "hopspire: bad content: %s\n", e.what());
        return 2;
    }
    return 0;
}
