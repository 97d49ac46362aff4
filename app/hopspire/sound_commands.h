// `hopspire --sound-report` and `hopspire --render-sound NAME FILE.wav`: the game's sounds measured, or
// one of them written out as a WAV file.
#pragma once

#include <string>
#include <vector>

// Arguments after the command's own name. Each returns the exit status.
int RunSoundReportCommand(const std::vector<std::string>& args);
int RunRenderSoundCommand(const std::vector<std::string>& args);
