// The process-wide state of the game (the single-instance records of the managers and coordinators, the
// spawner, the scene themes, the spawn chances, the stat values of a run, the advert pacing clock, the hooks
// between managers, the settings store and those to come) is forgotten in one place, so that every test
// starts from the state of a fresh process. Each piece registers itself with the reset where it is declared,
// with a GameWideRegistration naming the static variables it covers, how to forget them and how to tell
// that they are as a fresh process has them; a test reads the sources for static variables that no
// registration names, so a new one cannot be left out.
#pragma once

#include <string>
#include <vector>

// Forgets every registered piece of game-wide state, then the engine's own (the pinned clock, the settings
// store, the debug lines, the planted storage fault). A single-instance record is forgotten only when no
// engine is running: a live component keeps its record, and clears it itself when it is destroyed.
void ResetStaticServices();

// One piece of game-wide state as the reset knows it.
struct GameWideState {
    std::string name;                    // what it is, for a test's report ("Spawner", "AudioManager")
    std::vector<std::string> variables;  // the static variables it covers, as `file` declares them
    std::string file;                    // the source file that declares them and registers them
    void (*reset)() = nullptr;
    bool (*isFresh)() = nullptr;  // as a fresh process has it
};

// Registers game-wide state, beside its declaration (a static member of the class, or a constant of the
// source file for state the file keeps to itself).
class GameWideRegistration {
  public:
    GameWideRegistration(std::string name, std::vector<std::string> variables, void (*reset)(),
                         bool (*isFresh)(), const char* file = __builtin_FILE());
};

// Every registered piece, in the order they registered (the order of static initialisation: no reset
// depends on another).
const std::vector<GameWideState>& RegisteredGameWideStates();
// The names of the registered pieces that are not as a fresh process has them.
std::vector<std::string> GameWideStatesLeftBehind();
