// SDL events to the engine's input: keys (arrows, A/D, Escape, Space, Enter, F11), mouse and touch as
// pointer events in reference units (through the letterbox), gamepads with hot-plug.
#pragma once

#include <map>
#include <set>

#include "engine/input.h"
#include "engine/letterbox.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine::sdl {

class SdlInput {
  public:
    explicit SdlInput(Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Where the reference area is, and how many output pixels one window coordinate is (high density).
    void SetLetterbox(const Letterbox& box, float pixelsPerPoint = 1);
    const Letterbox& letterbox() const { return box_; }

    enum class Action { None, Quit, ToggleFullscreen };
    Action Handle(const SDL_Event& e);

    // Opens the gamepads already plugged in (later ones arrive as events).
    void OpenGamepads();
    std::size_t gamepads() const { return pads_.size(); }

  private:
    void Pointer(PointerEvent::Type type, int id, float pixelX, float pixelY);
    void ReleaseAll();

    Input& input_;
    Letterbox box_;
    float pixelsPerPoint_ = 1;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;         // SDL finger id -> pointer id 1..n
    std::map<int, SDL_GameController*> pads_;  // by joystick instance id
};

}  // namespace engine::sdl
