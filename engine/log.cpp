/*
 * Sends log lines to one process-wide sink, or to standard error when none is installed. The other
 * log functions end in LogAt, which drops lines below the threshold before it looks at the sink,
 * so a LogCapture misses those too.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {
// A static inside a function is built on first use, so logging already works while other globals
// are still being constructed.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
LogLevel& Threshold() {
    static LogLevel level = LogLevel::Info;
    return level;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        default:
            return "";
    }
}
}  // namespace

void LogAt(LogLevel level, std::string_view line) {
    if (level < Threshold()) return;
    if (Sink()) {
        Sink()(level, line);
        return;
    }
    // The view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

void Log(std::string_view line) {
    LogAt(LogLevel::Info, line);
}
void LogWarning(std::string_view line) {
    LogAt(LogLevel::Warning, line);
}
void LogError(std::string_view line) {
    LogAt(LogLevel::Error, line);
}

LogSink SetLogSink(LogSink sink) {
    LogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

void SetLogThreshold(LogLevel level) {
    Threshold() = level;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, and the previous sink receives nothing while the
    // capture lives.
    previous_ = SetLogSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}
LogCapture::~LogCapture() {
    // Puts back the sink found at construction, so nested captures must end in reverse order.
    SetLogSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view part) const {
    return Count(part) > 0;
}

int LogCapture::Count(std::string_view part) const {
    int n = 0;
    // Counts lines, not occurrences: a line that holds the part twice adds one.
    for (const auto& l : lines_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
