// The analytics service as the game talks to it: an asynchronous readiness check, a default application
// handle and events with typed parameters. The real service cannot exist here, so this is a local
// stand-in that says so: events are appended to "analytics.jsonl" in the data folder, one JSON object a
// line, and nothing leaves the machine. The readiness check finishes by a delayed call on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Component;
}

// What the readiness check can report; anything but Available leaves analytics off for the session.
enum class AnalyticsDependencyStatus : std::int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdating = 5,
    UnavailableUpdaterequired = 6,
    UnavailableOther = 7,
};
const char* AnalyticsDependencyStatusName(AnalyticsDependencyStatus status);

// The handle of the service's default application.
struct AnalyticsApp {
    std::string name;
};

// One event parameter of the three kinds the service offers.
struct AnalyticsParameter {
    enum class Kind : std::uint8_t { Text, Integer, Double };
    std::string name;
    Kind kind = Kind::Text;
    std::string text;
    std::int64_t integer = 0;
    double number = 0;

    static AnalyticsParameter Text(std::string name, std::string value);
    static AnalyticsParameter Integer(std::string name, std::int64_t value);
    static AnalyticsParameter Double(std::string name, double value);
};

class AnalyticsService {
  public:
    static constexpr const char* FileName = "analytics.jsonl";
    // How long the stand-in's readiness check takes, in real seconds, and what it reports.
    static constexpr float DefaultCheckSeconds = 0.5f;

    // Starts the readiness check; `done` runs on the main thread, as a delayed call owned by `owner`
    // (so it never reaches a destroyed owner).
    static void CheckAndFixDependenciesAsync(engine::Component* owner,
                                             std::function<void(AnalyticsDependencyStatus)> done);
    // The stand-in's behaviour, for tests and for trying the game without analytics.
    static void SetSimulatedCheck(AnalyticsDependencyStatus result, float seconds);

    static const AnalyticsApp* DefaultInstance();

    // Appends the event to the local file with the next sequence number of this session. A file that
    // cannot be written is logged once and the event is dropped; the game goes on.
    static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {});

    // Hears every event as it is written (tests check what the game had done by then); empty: nobody.
    using Observer = std::function<void(const std::string& name, const std::vector<AnalyticsParameter>&)>;
    static void SetObserver(Observer observer);

    // The file the events go to: "<data folder>/analytics.jsonl".
    static std::string FilePath();
    // Events written in this session (the last sequence number).
    static std::int64_t EventsLogged();

    // Back to the state of a fresh process: default check, new session, file closed.
    static void Reset();
};
