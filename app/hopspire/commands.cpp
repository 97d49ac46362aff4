#include "app/hopspire/commands.h"

#include "app/hopspire/progress_command.h"

// Each subcommand lives in its own file; this table names them.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"progress", RunProgressCommand},
    };
    return commands;
}
