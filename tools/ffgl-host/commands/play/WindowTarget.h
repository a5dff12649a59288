#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glcontext/HostGL.h"

struct GLFWwindow;

// A window whose own GL context (compatibility profile, 2.0 or later) is the
// host's context: the plug-in draws straight into its default framebuffer,
// and each frame is shown at the display's rate. One per process, made and
// used on the main thread only, as GLFW requires.
class WindowTarget {
 public:
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  // Opens the window and makes its context current; null with a one-line
  // reason when there is no display or no suitable GL.
  static std::unique_ptr<WindowTarget> Open(int width, int height, const std::string& title,
                                            std::string& error);

  GLFWwindow* Handle() const { return window; }
  const HostGL& GL() const { return gl; }
  bool CloseRequested() const;
  void RequestClose();
  // Handles what the window system sent; key presses queue up for Keys.
  void PollEvents();
  // The keys pressed since the last call (GLFW key codes), oldest first.
  std::vector<int> TakeKeys();
  // The default framebuffer's size in pixels.
  void FramebufferSize(int& width, int& height) const;
  // The display's refresh rate, or 60 when it does not say.
  double RefreshRate() const;

  // The state the plug-in expects around its frame: the default
  // framebuffer bound and cleared, the viewport over it, identity
  // matrices, no program, nothing enabled that would alter its quad.
  void Prepare();
  // The back buffer as drawn so far, RGBA8 top row first.
  bool ReadBack(std::vector<std::uint8_t>& pixels, int& width, int& height);
  void Present();

 private:
  WindowTarget() = default;
  static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);

  GLFWwindow* window = nullptr;
  HostGL gl;
  std::vector<int> keys;
};
