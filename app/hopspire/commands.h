// The subcommands of hopspire (`hopspire progress ...`, and the sound tools, which are named like options:
// `hopspire --sound-report`) and the game itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/hopspire/options.h"

struct Command {
    const char* name;
    std::function<int(const std::vector<std::string>&)> run;
};

const std::vector<Command>& Commands();

// Runs the game with the options; returns the exit status.
int RunGame(const GameOptions& options);
