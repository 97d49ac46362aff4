// The keys' script names, in the order of the enumeration.
#include "engine/input_keys.h"

#include <cstring>

namespace engine {

namespace {
// Indexed by the enumeration's value: Key::Space is 7, and "space" stands at index 7.
constexpr const char* kNames[] = {
    "left", "right",  "a",      "d",     "up",    "down", "escape", "space",     "enter", "f11", "w",
    "s",    "tab",    "b",      "c",     "e",     "f",    "g",      "h",         "i",     "j",   "k",
    "l",    "m",      "n",      "o",     "p",     "q",    "r",      "t",         "u",     "v",   "x",
    "y",    "z",      "0",      "1",     "2",     "3",    "4",      "5",         "6",     "7",   "8",
    "9",    "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt",   "backspace",
};
// Catches a missing or extra name only. Two names in the wrong order still compile, so a new key's
// name must go at the same place as in the enumeration.
static_assert(sizeof kNames / sizeof kNames[0] == static_cast<int>(Key::Count), "a name for every key");
}  // namespace

const char* KeyScriptName(Key k) {
    return k < Key::Count ? kNames[static_cast<int>(k)] : "";
}

bool KeyFromScriptName(const char* name, Key& out) {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)
        if (std::strcmp(name, kNames[i]) == 0) {
            // Written only on an exact, case-sensitive match; otherwise the caller's value stays
            // as it was.
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}

}  // namespace engine
