// Game time (scaled; a time scale of 0 freezes it), real time, and the target frame rate.
#pragma once

namespace engine {

struct Clock {
    float deltaTime = 0;          // scaled seconds of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start
    double sceneLoadTime = 0;     // `time` when the active scene was loaded
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    // A long hitch counts as at most this much real time; the time scale applies after it, so game time
    // always runs at exactly timeScale times the (capped) frame.
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
    long frameCount = 0;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
    bool focused = true;  // the window has the input focus (the desktop backend keeps it up to date)
    bool hasKeys = true;  // a keyboard or pad is at hand (a desktop); a touch-only device clears it
    long sceneLoads = 0;  // scenes loaded so far (the same scene loaded again counts again)
};

// Static access to the current engine's clock, in the words game code uses.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float timeSinceLevelLoad();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // clamped at 0 from below
    static long frameCount();
};

class Application {
  public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Whether the window has the input focus; always true without a window.
    static bool isFocused();
    static void SetFocused(bool focused);
    // Whether the player has keys at hand: true on a desktop (and headless); a touch-only device (a phone
    // in a browser) sets it false, and the screens then name taps only.
    static bool hasKeys();
    static void SetHasKeys(bool on);
};

}  // namespace engine
