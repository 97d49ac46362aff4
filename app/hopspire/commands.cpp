#include "app/hopspire/commands.h"

// Each subcommand lives in its own file; this table names them.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {};
    return commands;
}
