// `hopspire progress`: prints the saved progress the game would load, changing no file.
#pragma once

#include <string>
#include <vector>

// Arguments after "progress": [--data-dir DIR] [--json] [--help]. Returns the exit status.
int RunProgressCommand(const std::vector<std::string>& args);
