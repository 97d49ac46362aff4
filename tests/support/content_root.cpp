// Every test program reads the repository's content folder, as the game run from the build tree does.
#include "engine/assets.h"

namespace {
const bool kContentRootSet = [] {
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    return true;
}();
}  // namespace
