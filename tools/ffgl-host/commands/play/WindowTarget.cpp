#include "commands/play/WindowTarget.h"

#include <algorithm>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "hosting/GLTarget.h"

namespace {

// GLFW reports failures through a callback; the latest one explains a null
// answer.
std::string lastWindowError;

void KeepWindowError(int /*code*/, const char* description) {
  lastWindowError = description != nullptr ? description : "unknown window system error";
  while (!lastWindowError.empty() && lastWindowError.back() == ' ') lastWindowError.pop_back();
}

}  // namespace

std::unique_ptr<WindowTarget> WindowTarget::Open(int width, int height, const std::string& title,
                                                 std::string& error) {
  glfwSetErrorCallback(KeepWindowError);
  if (!glfwInit()) {
    error = "cannot open a window: " + lastWindowError;
    return nullptr;
  }
  std::unique_ptr<WindowTarget> target(new WindowTarget());
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  target->window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
  if (target->window == nullptr) {
    error = "cannot open a " + std::to_string(width) + "x" + std::to_string(height) +
            " window with OpenGL 2.0: " + lastWindowError;
    return nullptr;
  }
  glfwMakeContextCurrent(target->window);
  // The display's rate: one plug-in frame per refresh.
  glfwSwapInterval(1);
  if (!target->gl.Load(glfwGetProcAddress)) {
    error = "the window's GL context lacks framebuffer or shader entry points";
    return nullptr;
  }
  glfwSetWindowUserPointer(target->window, target.get());
  glfwSetKeyCallback(target->window, OnKey);
  return target;
}

// The window goes, GLFW stays initialised until the process ends:
// glfwTerminate closes the X display, which unloads the GL driver, and leak
// checkers could then no longer name the driver's own allocations (the same
// reason as KeptContext.h).
WindowTarget::~WindowTarget() {
  if (window != nullptr) glfwDestroyWindow(window);
}

void WindowTarget::OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
  auto* target = static_cast<WindowTarget*>(glfwGetWindowUserPointer(window));
  if (target != nullptr && (action == GLFW_PRESS || action == GLFW_REPEAT)) {
    target->keys.push_back(key);
  }
}

bool WindowTarget::CloseRequested() const { return glfwWindowShouldClose(window) != 0; }

void WindowTarget::RequestClose() { glfwSetWindowShouldClose(window, GLFW_TRUE); }

void WindowTarget::PollEvents() { glfwPollEvents(); }

std::vector<int> WindowTarget::TakeKeys() {
  std::vector<int> taken;
  taken.swap(keys);
  return taken;
}

void WindowTarget::FramebufferSize(int& width, int& height) const {
  glfwGetFramebufferSize(window, &width, &height);
}

double WindowTarget::RefreshRate() const {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  return mode != nullptr && mode->refreshRate > 0 ? mode->refreshRate : 60.0;
}

void WindowTarget::Prepare() {
  int width = 0;
  int height = 0;
  FramebufferSize(width, height);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  ResetHostState(gl);
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

bool WindowTarget::ReadBack(std::vector<std::uint8_t>& pixels, int& width, int& height) {
  FramebufferSize(width, height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
  // The plug-in may have bound a framebuffer of its own and left it bound.
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (gl.BindBuffer) gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  // Errors the plug-in left behind are not this read's.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  pixels.resize(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    std::copy_n(bottomUp.data() + rowBytes * static_cast<std::size_t>(y), rowBytes,
                pixels.data() + rowBytes * static_cast<std::size_t>(height - 1 - y));
  }
  return true;
}

void WindowTarget::Present() { glfwSwapBuffers(window); }
