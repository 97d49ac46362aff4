#include <cstdio>

#include "app/hopspire/commands.h"
#include "content/content.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"

int RunGame(const GameOptions& options) {
    if (!options.dataDir.empty()) engine::SetDataFolder(options.dataDir);
    if (!options.contentDir.empty()) engine::Assets::SetRoot(options.contentDir);
    if (!options.lang.empty()) engine::SetLanguageOverride(options.lang);
    if (options.seed)
        engine::Random::Seed(*options.seed);
    else
        engine::Random::SeedFromSystem();

    engine::Engine eng;
    try {
        RegisterGameContent(eng);
        eng.LoadScene(kDemoSceneIndex);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "hopspire: bad content: %s\n", e.what());
        return 2;
    }
    engine::HeadlessBackend backend(eng);
    backend.Run(options.frames > 0 ? options.frames : 600);
    std::printf("hopspire: ran %ld frames headless (%zu objects)\n", eng.clock().frameCount, eng.objects().size());
    return 0;
}
