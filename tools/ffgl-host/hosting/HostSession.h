#pragma once

#include <memory>
#include <string>

#include "glcontext/HostGL.h"
#include "glcontext/OffscreenContext.h"
#include "hosting/PluginDescription.h"
#include "hosting/PluginLibrary.h"

// What a command needs from its session beyond the plug-in's description.
struct SessionNeeds {
  std::string command;         // names the command in a refusal
  bool input = false;          // refuse a plug-in that takes no input
  bool gl = false;             // start the GL context at once
  bool interruptible = false;  // take back written files on SIGINT/SIGTERM
};

// The set-up every command that runs a plug-in starts with: the library
// loaded, its description read and checked, and, for commands that draw, a
// GL context of the host's own with its entry points. Whatever the command
// makes from it (instances, textures, framebuffers) must be gone before the
// session is: the session then keeps the context (see KeptContext.h),
// closes the plug-in with code 2 and unloads it, on every way out.
class HostSession {
 public:
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Null with a one-line reason in `error` when the plug-in will not load,
  // will not describe itself or cannot be given what `needs` asks for.
  // Interruption is set up first, before the GL driver starts its threads.
  static std::unique_ptr<HostSession> Open(const std::string& path, const SessionNeeds& needs,
                                           std::string& error);

  // Makes the GL context current and loads its entry points; false with a
  // one-line reason. For commands that start it late, or not at all.
  bool StartGL(std::string& error);

  const PluginLibrary& Plugin() const { return *plugin; }
  const PluginDescription& Description() const { return description; }
  const HostGL& GL() const { return gl; }

 private:
  explicit HostSession(std::unique_ptr<PluginLibrary> plugin) : plugin(std::move(plugin)) {}

  std::unique_ptr<PluginLibrary> plugin;
  PluginDescription description;
  std::unique_ptr<OffscreenContext> context;
  HostGL gl;
};
