/*
 * Sends log lines to one place or another: a line below the threshold is dropped, an installed
 * sink takes the rest all to itself, and without a sink lines go to the log file, if one is open,
 * and to stderr. The sink, threshold and file are shared by the whole process. LogCapture borrows
 * the sink for its lifetime, and PrintableText turns raw text into something that can be shown on
 * one line.
 */
#include "engine/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace engine {
namespace {
// The shared state sits in function-local statics, made on first use, so logging works even from
// another file's static initialisers.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
LogLevel& Threshold() {
    static LogLevel level = LogLevel::Info;
    return level;
}
bool& DebugOnTerminal() {
    static bool on = true;
    return on;
}

// Owns the open file: resetting or replacing the pointer to it closes it.
struct LogFile {
    std::FILE* file = nullptr;
    std::size_t written = 0, most = 0;
    bool full = false;
    ~LogFile() {
        if (file) std::fclose(file);
    }
};
std::unique_ptr<LogFile>& TheLogFile() {
    static std::unique_ptr<LogFile> f;
    return f;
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
    if (auto& f = TheLogFile(); f && !f->full) {
        // What the line takes in the file, newline included: a warning of 10 characters counts 9 +
        // 10 + 1 = 20.
        const std::size_t size = std::strlen(Prefix(level)) + line.size() + 1;
        if (f->written + size > f->most) {
            std::fputs("(the log file is full: later lines are left out)\n", f->file);
            // Stays set until a new file is opened, so a shorter line that would still fit is left
            // out too and the notice is written once. The notice itself isn't counted, so the file
            // can end slightly above the limit.
            f->full = true;
        } else {
            std::fprintf(f->file, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
            f->written += size;
        }
        // Flushed after each line, so that the lines before a crash are not lost in the buffer.
        std::fflush(f->file);
    }
    // The switch silences Info lines only; warnings and errors still reach the terminal.
    if (level != LogLevel::Info || DebugOnTerminal())
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

void SetDebugLinesOnTerminal(bool on) {
    DebugOnTerminal() = on;
}

bool OpenLogFile(const std::string& file, std::size_t mostBytes, std::string& error) {
    // Comes first, as the open file may be the very one renamed below. If opening then fails, no
    // log file is in use.
    CloseLogFile();
    std::error_code ec;
    const std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Keeps one earlier log: the rename replaces an existing ".old". Errors here don't stop the
    // opening; only fopen decides the result.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::rename(path, file + ".old", ec);
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    auto log = std::make_unique<LogFile>();
    log->file = f;
    log->most = mostBytes;
    TheLogFile() = std::move(log);
    return true;
}

void CloseLogFile() {
    TheLogFile().reset();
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

// Escapes control characters and bytes that aren't valid UTF-8, and copies other text unchanged. A
// backslash already in the text is not escaped, so the result can't be turned back with certainty.
std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [&](const char* prefix, unsigned value, int digits) {
        char buf[12];
        std::snprintf(buf, sizeof buf, "%s%0*X", prefix, digits, value);
        out += buf;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\t')
                out += "\\t";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c < 0x20 || c == 0x7F)
                hex("\\x", c, 2);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A UTF-8 sequence: its length from the lead byte, every continuation byte checked, and no
        // overlong form, surrogate or code point past U+10FFFF.
        const int len = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        // A sequence cut off by the end of the text fails here, before the loop would read past
        // it.
        bool ok = len > 0 && i + len <= text.size();
        unsigned cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            // Six bits from each continuation byte: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Two bytes need no range check, as the lowest lead, C2, already gives 0x80. For three, E0
        // 80 80 gives 0 and fails as overlong.
        if (ok)
            ok = (len == 2 || (len == 3 && cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) ||
                  (len == 4 && cp >= 0x10000 && cp <= 0x10FFFF));
        if (!ok) {
            hex("\\x", c, 2);
            // Only the lead byte is used up, so a valid character right after it is still found.
            ++i;
        } else if (cp >= 0x80 && cp <= 0x9F) {
            hex("\\u", cp, 4);
            i += len;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

LogCapture::LogCapture() {
    // The lambda holds this object's address, so it must stay in place while installed. The
    // threshold still applies: lines below it are not captured.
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
    // Counts lines, not occurrences: a line holding the part twice adds one.
    for (const auto& l : lines_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
