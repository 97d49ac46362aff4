// strtod and strtof for the browser build: the engine's exact fast path first (engine/decimal_fast_path.h),
// the C library's own for the rest. Every call in the wasm (the JSON reader's, the sound recipes', the
// picture reader's) comes here through the linker's --wrap (engine/backend/web/CMakeLists.txt).
#include <cstdlib>

#include "engine/decimal_fast_path.h"

extern "C" {
double __real_strtod(const char* text, char** end);
float __real_strtof(const char* text, char** end);

double __wrap_strtod(const char* text, char** end) {
    double value = 0;
    const char* stop = nullptr;
    if (!engine::FastDecimal(text, value, stop)) return __real_strtod(text, end);
    if (end) *end = const_cast<char*>(stop);
    return value;
}

float __wrap_strtof(const char* text, char** end) {
    float value = 0;
    const char* stop = nullptr;
    if (!engine::FastDecimal(text, value, stop)) return __real_strtof(text, end);
    if (end) *end = const_cast<char*>(stop);
    return value;
}
}
