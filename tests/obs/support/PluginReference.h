#pragma once

#include <string>
#include <vector>

#include "ParameterValues.h"
#include "Pictures.h"

// The test's reference: the FreeFrame GL plug-in itself, through
// `ffgl-host render` on the same picture file (`width` x `height`, which
// the raw frames it writes do not say). Its clock runs at `fps`
// frames per second, so frame k is k/fps seconds after set-up; `parameters`
// are its -p arguments (INDEX=VALUE, or keyframes NAME=T1s:V1,...). Answers
// frame `frame`, straight colour as the plug-in draws it; empty on failure
// (which the test is told of).
Picture PluginFrame(const std::string& input, int width, int height,
                    const std::vector<std::string>& parameters, int fps, int frame);

// -p arguments setting every parameter by index.
std::vector<std::string> ParameterArguments(const Values& values);
