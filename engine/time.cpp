/*
 * Forwards the static calls of Time and Application to the current engine's single Clock. Nothing
 * is cached here, so a value set through a setter is seen by the next getter call.
 */
#include "engine/time.h"

#include "engine/engine.h"

namespace engine {

float Time::deltaTime() {
    return Engine::Get().clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Get().clock().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(Engine::Get().clock().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::Get().clock().unscaledTime);
}
// Subtracts in double and narrows afterwards, so a short time since loading stays precise even
// after a long session.
float Time::timeSinceLevelLoad() {
    const Clock& c = Engine::Get().clock();
    return static_cast<float>(c.time - c.sceneLoadTime);
}
float Time::fixedDeltaTime() {
    return Engine::Get().clock().fixedDeltaTime;
}
float Time::timeScale() {
    return Engine::Get().clock().timeScale;
}
// A negative scale is stored as 0, so game time can be frozen but not run backwards.
void Time::SetTimeScale(float scale) {
    Engine::Get().clock().timeScale = scale < 0 ? 0 : scale;
}
long Time::frameCount() {
    return Engine::Get().clock().frameCount;
}

int Application::targetFrameRate() {
    return Engine::Get().clock().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    Engine::Get().clock().targetFrameRate = fps;
}
bool Application::isFocused() {
    return Engine::Get().clock().focused;
}
void Application::SetFocused(bool focused) {
    Engine::Get().clock().focused = focused;
}
bool Application::hasKeys() {
    return Engine::Get().clock().hasKeys;
}
void Application::SetHasKeys(bool on) {
    Engine::Get().clock().hasKeys = on;
}

}  // namespace engine
