// `play` where it is not built: the command still answers, and says why.
#include "cli/Errors.h"
#include "commands/Command.h"

#ifndef ZENTREL_PLAY_MISSING
#define ZENTREL_PLAY_MISSING "it needs GLFW and Dear ImGui, on Linux"
#endif

int RunPlay(const CommandArgs& /*args*/) {
  return cli::Fail("play", "not built into this ffgl-host: " ZENTREL_PLAY_MISSING);
}
