// The debug log: plain lines at three levels, written to standard error unless a sink is installed.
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
