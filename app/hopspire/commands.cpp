#include "app/hopspire/commands.h"

#include "app/hopspire/progress_command.h"
#include "app/hopspire/sound_commands.h"

// Each subcommand lives in its own file; this table names them.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"progress", RunProgressCommand},
        {"--sound-report", RunSoundReportCommand},
        {"--render-sound", RunRenderSoundCommand},
    };
    return commands;
}
