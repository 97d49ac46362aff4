// The local analytics stand-in: the readiness check as a delayed call, and the JSON-lines event sink.
#include "ads/analytics_service.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/storage.h"
#include "base/static_services.h"

namespace {
// All changeable state sits in one struct, so Reset can restore it by assigning a new one.
struct State {
    AnalyticsDependencyStatus checkResult = AnalyticsDependencyStatus::Available;
    float checkSeconds = AnalyticsService::DefaultCheckSeconds;
    std::string session;  // made at the first event of the process
    std::int64_t sequence = 0;
    bool writeFailed = false;  // logged once per session
    AnalyticsService::Observer observer;
};
State& S() {
    static State s;
    return s;
}
// Compares each field of State with its default, so a field added there needs a test here. One
// LogEvent call is enough to make this false, even if the write failed, because the session is
// already set.
bool AnalyticsIsFresh() {
    const State& s = S();
    return s.checkResult == AnalyticsDependencyStatus::Available &&
           s.checkSeconds == AnalyticsService::DefaultCheckSeconds && s.session.empty() && s.sequence == 0 &&
           !s.writeFailed && !s.observer;
}
const GameWideRegistration kAnalyticsState{
    "AnalyticsService", {"s"}, &AnalyticsService::Reset, &AnalyticsIsFresh};
const AnalyticsApp& DefaultApp() {
    static const AnalyticsApp app{"[DEFAULT]"};
    return app;
}
}  // namespace

const char* AnalyticsDependencyStatusName(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available:
            return "Available";
        case AnalyticsDependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case AnalyticsDependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case AnalyticsDependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case AnalyticsDependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case AnalyticsDependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case AnalyticsDependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case AnalyticsDependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

// Each factory sets the kind and the one value field that belongs to it; LogEvent reads only that
// field, and the others keep their defaults.
AnalyticsParameter AnalyticsParameter::Text(std::string name, std::string value) {
    AnalyticsParameter p;
    p.name = std::move(name);
    p.kind = Kind::Text;
    p.text = std::move(value);
    return p;
}
AnalyticsParameter AnalyticsParameter::Integer(std::string name, std::int64_t value) {
    AnalyticsParameter p;
    p.name = std::move(name);
    p.kind = Kind::Integer;
    p.integer = value;
    return p;
}
AnalyticsParameter AnalyticsParameter::Double(std::string name, double value) {
    AnalyticsParameter p;
    p.name = std::move(name);
    p.kind = Kind::Double;
    p.number = value;
    return p;
}

void AnalyticsService::CheckAndFixDependenciesAsync(engine::Component* owner,
                                                    std::function<void(AnalyticsDependencyStatus)> done) {
    if (!owner || !done) return;
    // Result and delay are both read now, so a later SetSimulatedCheck does not alter a check
    // already under way. Without an owner or a callback nothing is scheduled.
    const AnalyticsDependencyStatus result = S().checkResult;
    owner->InvokeRealtime([done = std::move(done), result] { done(result); }, S().checkSeconds);
}

void AnalyticsService::SetSimulatedCheck(AnalyticsDependencyStatus result, float seconds) {
    S().checkResult = result;
    // A negative delay becomes 0: -1 is stored as 0.
    S().checkSeconds = seconds < 0 ? 0 : seconds;
}

const AnalyticsApp* AnalyticsService::DefaultInstance() {
    return &DefaultApp();
}

std::string AnalyticsService::FilePath() {
    return engine::DataFolder() + "/" + FileName;
}

std::int64_t AnalyticsService::EventsLogged() {
    return S().sequence;
}

// Builds one JSON object, appends it as a line and counts it only once it is written. On a fresh
// state the first event carries seq 1; if its write fails, sequence stays 0 and the next event
// carries seq 1 again.
void AnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    State& s = S();
    if (s.session.empty()) s.session = engine::NewGuid();
    // The ordered type keeps insertion order, so a line reads seq, session, event, parameters.
    nlohmann::ordered_json line;
    line["seq"] = s.sequence + 1;
    line["session"] = s.session;
    line["event"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& p : parameters) {
        nlohmann::ordered_json e;
        e["name"] = p.name;
        // The kind is written beside the value, so a reader need not infer the type from the JSON
        // number.
        switch (p.kind) {
            case AnalyticsParameter::Kind::Text:
                e["kind"] = "text";
                e["value"] = p.text;
                break;
            case AnalyticsParameter::Kind::Integer:
                e["kind"] = "int64";
                e["value"] = p.integer;
                break;
            case AnalyticsParameter::Kind::Double:
                e["kind"] = "double";
                e["value"] = p.number;
                break;
        }
        params.push_back(std::move(e));
    }
    line["parameters"] = std::move(params);

    // Without an indent dump() puts the object on one line and escapes line breaks inside strings,
    // which keeps the file at one event a line.
    const std::string text = line.dump() + "\n";
    const std::string folder = engine::DataFolder();
    bool ok = static_cast<bool>(engine::EnsureDirectory(folder));
    if (ok) {
        // Appended and closed at once: a crash loses at most the line being written.
        std::FILE* f = std::fopen(FilePath().c_str(), "ab");
        ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Closing can fail too, when buffered bytes reach the disk only then. fclose stands first
        // in the expression so that it runs even after a short write.
        if (f) ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        if (!s.writeFailed)
            engine::LogWarning("analytics: cannot write " + FilePath() + "; events are dropped");
        // The flag silences only the warning. Later events still try to write, and are counted
        // again once the file can be written.
        s.writeFailed = true;
        return;
    }
    ++s.sequence;
    // Called after the count, so EventsLogged already includes this event when the observer runs;
    // a dropped event is not reported.
    if (s.observer) s.observer(name, parameters);
}

void AnalyticsService::SetObserver(Observer observer) {
    S().observer = std::move(observer);
}

// Also removes the observer. The file keeps its lines, and the next event starts again at seq 1
// under a new session identifier.
void AnalyticsService::Reset() {
    S() = State{};
}
