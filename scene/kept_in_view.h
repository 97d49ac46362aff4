// KeptInView: what the camera keeps in view may say that it has been left behind (a character that fell or
// died), and the camera's slide then stops, as the rig's follow does. The run's player says so; the scene
// services below the run know it only through this.
#pragma once

class KeptInView {
  public:
    virtual bool LeftBehind() const = 0;

  protected:
    ~KeptInView() = default;
};
