#pragma once
// What the main loop drives each frame. The scene system implements it; the loop calls, per
// frame: FixedUpdate zero or more times (one per elapsed fixed step), Update, LateUpdate,
// PreRender, Render, then EndOfFrame (the whole order is on MainLoop). Application notifications
// arrive between frames, as the platform reports them.

namespace Engine {

class IFrameSystem {
 public:
  virtual ~IFrameSystem() = default;
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void PreRender() {}
  virtual void Render() {}
  virtual void EndOfFrame() {}
  virtual void ApplicationPause(bool /*paused*/) {}
  virtual void ApplicationFocus(bool /*focused*/) {}
  virtual void ApplicationQuit() {}
};

}  // namespace Engine
