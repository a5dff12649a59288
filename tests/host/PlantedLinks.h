#pragma once

#include <string>
#include <vector>

#include "HostRun.h"

// Runs ffgl-host with `arguments` in a process that first plants a symlink
// to `victim` at each of `links`, where "{pid}" stands for the process's
// id: the id ffgl-host runs under, so that names made from it (as
// temporaries once were) can be taken before ffgl-host makes them.
HostResult RunWithPlantedLinks(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& links, const std::string& victim);
