#include "app/hopspire/window_module.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/hopspire/contact_sheet.h"

#ifdef HOPSPIRE_WINDOW_MODULE
#include <dlfcn.h>
#endif

namespace fs = std::filesystem;

#ifdef HOPSPIRE_WINDOW_MODULE

const WindowModule* LoadWindowModule(std::string& why) {
    static const WindowModule* loaded = nullptr;
    static std::string failed;
    if (loaded) return loaded;
    if (!failed.empty()) {
        why = failed;
        return nullptr;
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> places;
    if (!ec) {
        // An installed game first, as with the content: a build tree's module must not serve a copy of
        // the program installed elsewhere.
        places.push_back(self.parent_path() / HOPSPIRE_WINDOW_MODULE_DIR / kWindowModuleFile);
        places.push_back(self.parent_path() / kWindowModuleFile);
    }
    std::string reasons;
    for (const fs::path& place : places) {
        if (!fs::is_regular_file(place, ec)) continue;
        // Every symbol at once: a module that does not fit this executable is refused here, with the
        // missing name, rather than failing halfway through a frame.
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons += std::string(reasons.empty() ? "" : "; ") + dlerror();
            continue;
        }
        auto entry = reinterpret_cast<const WindowModule* (*)()>(dlsym(handle, kWindowModuleEntry));
        if (!entry || !entry()) {
            reasons += (reasons.empty() ? "" : "; ") + place.string() + " has no " + kWindowModuleEntry;
            dlclose(handle);
            continue;
        }
        loaded = entry();
        return loaded;
    }
    if (reasons.empty()) {
        reasons = std::string("no ") + kWindowModuleFile + " beside the program";
        if (!places.empty())
            reasons += " (" + places.back().parent_path().string() + ") nor in " +
                       places.front().parent_path().lexically_normal().string();
    }
    failed = "the window cannot open: " + reasons;
    why = failed;
    return nullptr;
}

#else

const WindowModule* LoadWindowModule(std::string& why) {
    why = "this build was made without the SDL front end";
    return nullptr;
}

#endif

int RunContactSheet(const GameOptions& options) {
    std::string why;
    const WindowModule* window = LoadWindowModule(why);
    if (!window) {
        std::fprintf(stderr, "hopspire: --contact-sheet needs the software renderer: %s\n", why.c_str());
        return 1;
    }
    return window->contactSheet(options);
}
