/*
 * Builds a command's session in a fixed order: interruption handling, library load, description
 * read, input check, then the GL context if asked. Open returns null at the first failure, and
 * once the session object exists its destructor still closes and unloads the plug-in on that early
 * return.
 */
#include "hosting/HostSession.h"

#include "files/RunOutputs.h"
#include "hosting/KeptContext.h"
#include <ffgl/HostCall.h>

std::unique_ptr<HostSession> HostSession::Open(const std::string& path, const SessionNeeds& needs,
                                               std::string& error) {
  if (needs.interruptible) runoutputs::RemoveOnInterrupt();
  auto plugin = PluginLibrary::Open(path, error);
  if (!plugin) return nullptr;
  std::unique_ptr<HostSession> session(new HostSession(std::move(plugin)));
  if (!ReadPluginDescription(*session->plugin, session->description, error)) return nullptr;
  if (needs.input && session->description.maxInputs < 1) {
    error = "plug-in takes no input; " + needs.command + " feeds one";
    return nullptr;
  }
  if (needs.gl && !session->StartGL(error)) return nullptr;
  return session;
}

HostSession::~HostSession() {
  // Runs before the plug-in member is destroyed and unloaded; with no context started,
  // KeepUntilExit returns at once.
  KeepUntilExit(std::move(context));
  // Code 2 even if code 1 failed: harmless, and the description instance
  // never outlives the command.
  plugin->Call(HostCall::LibraryClose);
}

bool HostSession::StartGL(std::string& error) {
  context = OffscreenContext::Create(error);
  if (!context) {
    error = "no GL context: " + error;
    return false;
  }
  if (!gl.Load(*context)) {
    error = "the GL context lacks framebuffer or shader entry points";
    return false;
  }
  return true;
}
