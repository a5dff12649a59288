#pragma once

#include <string>
#include <vector>

// OBS's log lines, kept from the start of the test program so that tests can
// look for what a filter said. Warnings and errors also go to stderr.
namespace obs_log {

void Capture();
// Every line so far, each with its level's name in front ("error: ...").
std::vector<std::string> Lines();
// The lines so far that contain `text`.
std::vector<std::string> Containing(const std::string& text);

}  // namespace obs_log
