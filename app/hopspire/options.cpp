#include "options.h"

#include <charconv>

const char* const kGameUsage =
    "usage: hopspire [options]\n"
    "       hopspire progress [--data-dir DIR] [--json]\n"
    "\n"
    "Hop up between the walls, collect diamonds, dodge traps and outrun the lava.\n"
    "\n"
    "options:\n"
    "  --help             show this text and exit\n"
    "  --version          show the version and exit\n"
    "  --data-dir DIR     keep saved progress and settings in DIR\n"
    "                     (default: $XDG_DATA_HOME/hopspire or ~/.local/share/hopspire)\n"
    "  --content-dir DIR  read the game's content from DIR\n"
    "  --lang en|zh-CN    interface language (default: from the system locale)\n"
    "  --seed N           seed the game's random source (runs repeat exactly)\n"
    "  --headless         run without a window or sound\n"
    "  --frames N         stop after N frames\n"
    "  --screenshot FILE  with --frames N: save the last frame as PNG, then exit\n"
    "  --size WxH         window size in pixels (default 720x1280 scaled to the screen)\n"
    "  --fullscreen       start in fullscreen (F11 toggles)\n"
    "  --fps N            cap the frame rate lower, to save battery\n"
    "\n"
    "commands:\n"
    "  progress           print the saved progress the game would load, changing nothing\n";

namespace {
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--content-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.contentDir = *v;
        } else if (a == "--lang") {
            auto v = value("en or zh-CN");
            if (!v) return std::nullopt;
            if (*v != "en" && *v != "zh-CN") {
                error = "--lang takes en or zh-CN, not '" + *v + "'";
                return std::nullopt;
            }
            o.lang = *v;
        } else if (a == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            std::uint64_t s = 0;
            if (!ParseNumber(*v, s)) {
                error = "--seed takes a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--frames") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.frames) || o.frames < 1) {
                error = "--frames takes a number of at least 1, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            auto v = value("a file name");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--size") {
            auto v = value("WxH");
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), o.width) ||
                !ParseNumber(v->substr(x + 1), o.height) || o.width < 90 || o.height < 160) {
                error = "--size takes WxH of at least 90x160, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.fps) || o.fps < 10 || o.fps > 240) {
                error = "--fps takes a number from 10 to 240, not '" + *v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "' (see hopspire --help)";
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot draws the frame, so it cannot go with --headless";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.frames < 1) {
        error = "--screenshot needs --frames N";
        return std::nullopt;
    }
    return o;
}
