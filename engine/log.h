// The debug log: plain lines at three levels. Without a sink installed, every line goes to the log file
// when one is open, and to standard error: warnings and errors always, debug lines (Info) unless the
// terminal is told to leave them out (the game does, unless --verbose).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void LogAt(LogLevel level, std::string_view line);

// Replaces the sink (an empty function restores standard error); returns the previous one.
LogSink SetLogSink(LogSink sink);
// Lines at or above this level are written; lower ones are dropped. Default: Info.
void SetLogThreshold(LogLevel level);
// Whether debug lines also go to standard error. Default: true.
void SetDebugLinesOnTerminal(bool on);

// Every line from now on also goes to `file`, emptied first; the file as it was is kept as `file` + ".old"
// (one launch back). At `mostBytes` it stops growing with a last line that says so. False, with error
// set, when the file cannot be made (the lines then go to the terminal only).
bool OpenLogFile(const std::string& file, std::size_t mostBytes, std::string& error);
void CloseLogFile();

// The text with everything a terminal would act on made visible: control characters (C0, DEL, C1) and
// bytes that are no UTF-8 become \xNN (C1 as \u0080..), tab, line feed and return \t, \n and \r; other
// UTF-8 stays as it is. For error lines that echo what a file or a user gave.
std::string PrintableText(std::string_view text);

// Collects every line while it lives; for tests that check what was logged.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view part) const;
    int Count(std::string_view part) const;

  private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace engine
