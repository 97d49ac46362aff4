// Runs the simulation's runs on J worker processes (the game's static services are one per process, so
// runs side by side need processes of their own). A free worker takes the next run not yet taken and
// reports each result as a line through a pipe; every run starts from nothing, so the results do not
// depend on J or on which worker ran what. A worker that dies names the run it was in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/sim/sim_run.h"

struct SimPoolOptions {
    int jobs = 1;
    // Replays are kept of the best and the worst run of each group (group = mode and character); their
    // files go here, named "best-MODE-CHARACTER.replay.json" and "worst-...". Empty: none.
    std::string replayFolder;
    bool progress = false;  // a progress bar on standard error
};

// Every plan's result, in index order; an empty error when all went well.
std::vector<SimRunResult> RunPool(const std::vector<SimRunPlan>& plans, const SimPoolOptions& options,
                                  std::string& error);
