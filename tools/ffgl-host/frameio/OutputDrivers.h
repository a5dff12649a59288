#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/RunOutputs.h"
#include "frameio/OutputDriver.h"

// Every output format render writes, one driver each, asked in the order of
// the list: the first that claims a path writes it.
const std::vector<const OutputDriver*>& OutputDrivers();

// The driver that claims `path`; null with a one-line reason when none
// does (a video file where this build has no video).
const OutputDriver* DriverFor(const std::string& path, std::string& error);

// What -o takes, in the drivers' own words.
std::string OutputHelp();

// One RGBA8 picture, top row first, written as PNG under exactly `path`
// (a '%' in it is no pattern) by the picture driver's sink: how sheet and
// play save theirs. The file waits for the run's commit, as every output.
bool WritePicture(const std::string& path, std::vector<std::uint8_t> pixels, int width, int height,
                  std::string& error,
                  runoutputs::Existing existing = runoutputs::Existing::Replace);
