#pragma once

#include <string>

#include "ParameterValues.h"

// A configuration folder for the real obs, as a user's would look after
// setting it up by hand: one profile (the canvas, a lossless recording into
// `recordings`) and one scene collection with one scene, whose image source
// shows `picture` at 1:1 with a ZentrelFx filter of `values`.
struct ObsProfile {
  std::string configHome;  // for XDG_CONFIG_HOME
  std::string name;        // of the profile, the collection and the scene
  int width;
  int height;
};

ObsProfile WriteObsProfile(const std::string& home, const std::string& picture, int width,
                           int height, const std::string& recordings, const Values& values);
