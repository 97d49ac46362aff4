// The game folders bottom first, as the build lists them (HOPSPIRE_GAME_FOLDERS in the top CMakeLists.txt),
// for the tests that read the game's sources: a folder added or renamed there is read here too.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> GameFolders() {
    std::vector<std::string> folders;
    std::stringstream list(HOPSPIRE_GAME_FOLDERS);  // "base,tuning,..." from the build
    for (std::string f; std::getline(list, f, ',');)
        if (!f.empty()) folders.push_back(f);
    return folders;
}
