// Where the programs find the game's content: beside an installed executable (PREFIX/bin/hopspire reads
// PREFIX/share/hopspire/content), else in the source tree the build was made from.
#pragma once

#include <string>

// The content folder for an executable at `executable`: the installed layout when it is there, else
// `buildTreeFolder`. Pure, so the choice is testable without installing.
std::string ContentRootFor(const std::string& executable, const std::string& buildTreeFolder);

// ContentRootFor this process's own executable (/proc/self/exe). When the executable cannot be read,
// `buildTreeFolder`.
std::string DefaultContentRoot(const std::string& buildTreeFolder);
