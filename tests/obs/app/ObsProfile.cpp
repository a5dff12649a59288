/*
 * Writes the configuration folder that OBS reads under home/.config/obs-studio. global.ini selects
 * the profile and the scene collection, basic.ini sets the canvas, frame rate, colour and lossless
 * recording path, and a scene collection JSON holds one image source carrying a ZentrelFx filter.
 * profile.name is used as the profile, the collection and the scene name, so the ini files and the
 * JSON refer to one another by that single string. WriteText creates the parent folders for each
 * file and throws if a write fails.
 */
#include "ObsProfile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

// Throws instead of returning quietly, so a test never starts OBS with a partly written
// configuration.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The first eight values are stored as numbers under settingKeys[0..7]. The ninth is stored as a
// bool that is true only for values from 1.0 up to, but not including, 2.0. For example, 0.0 gives
// false, 1.0 gives true and 2.0 gives false.
nlohmann::json Filter(const Values& values) {
  nlohmann::json settings = nlohmann::json::object();
  for (std::size_t i = 0; i < 8; ++i) settings[settingKeys[i]] = values[i];
  settings[settingKeys[8]] = values[8] >= 1.0 && values[8] < 2.0;
  // This id is the one the application test looks for in OBS's log next to the filter's name.
  return {{"id", "zentrelfx_filter"},
          {"versioned_id", "zentrelfx_filter"},
          {"name", "ZentrelFx"},
          {"enabled", true},
          {"settings", settings}};
}

}  // namespace

ObsProfile WriteObsProfile(const std::string& home, const std::string& picture, int width,
                           int height, const std::string& recordings, const Values& values) {
  const ObsProfile profile{home + "/.config", "ZentrelFx", width, height};
  const std::filesystem::path obs = profile.configHome + "/obs-studio";
  // FirstRun set means the first run is over: no wizard, no dialogs.
  WriteText(obs / "global.ini",
            "[General]\nFirstRun=true\nLastVersion=486539266\nConfirmOnExit=false\n\n"
            "[Basic]\nProfile=" +
                profile.name + "\nProfileDir=" + profile.name + "\nSceneCollection=" +
                profile.name + "\nSceneCollectionFile=" + profile.name + "\n");
  // Base and output sizes are equal, so OBS does no scaling. The canvas runs at 30 fps, and Simple
  // mode with Lossless quality records into the recordings folder.
  WriteText(
      obs / "basic/profiles" / profile.name / "basic.ini",
      "[General]\nName=" + profile.name + "\n\n[Video]\nBaseCX=" + std::to_string(width) +
          "\nBaseCY=" + std::to_string(height) + "\nOutputCX=" + std::to_string(width) +
          "\nOutputCY=" + std::to_string(height) +
          // 4:4:4: no colour shared between pixels in the recording.
          "\nFPSType=0\nFPSCommon=30\nColorFormat=I444\nColorSpace=709\nColorRange=Partial\n\n"
          "[Output]\nMode=Simple\n\n[SimpleOutput]\nFilePath=" +
          recordings + "\nRecQuality=Lossless\n");

  // The item below refers to this source by the same uuid, so the two strings must stay identical.
  const nlohmann::json image = {{"id", "image_source"},
                                {"versioned_id", "image_source"},
                                {"name", "Picture"},
                                {"uuid", "2f1e0c2a-5b1d-4d7e-9a11-000000000001"},
                                {"settings", {{"file", picture}}},
                                {"filters", nlohmann::json::array({Filter(values)})}};
  // Placed at 0,0 with scale 1, so the picture covers the canvas pixel for pixel. Its id of 1
  // matches the scene's id_counter.
  const nlohmann::json item = {{"name", "Picture"},
                               {"source_uuid", "2f1e0c2a-5b1d-4d7e-9a11-000000000001"},
                               {"id", 1},
                               {"visible", true},
                               {"pos", {{"x", 0}, {"y", 0}}},
                               {"scale", {{"x", 1}, {"y", 1}}},
                               {"rot", 0},
                               {"align", 5},
                               {"bounds_type", 0}};
  const nlohmann::json scene = {
      {"id", "scene"},
      {"versioned_id", "scene"},
      {"name", profile.name},
      {"uuid", "2f1e0c2a-5b1d-4d7e-9a11-000000000002"},
      {"settings", {{"id_counter", 1}, {"items", nlohmann::json::array({item})}}}};
  // The current scene and the program scene both name the single scene. Both sources are listed,
  // the image before the scene that uses it.
  const nlohmann::json collection = {
      {"name", profile.name},
      {"current_scene", profile.name},
      {"current_program_scene", profile.name},
      {"scene_order", nlohmann::json::array({{{"name", profile.name}}})},
      {"sources", nlohmann::json::array({image, scene})},
      {"transitions", nlohmann::json::array()},
      {"current_transition", "Cut"},
      {"transition_duration", 300}};
  // The file name is the SceneCollectionFile in global.ini with ".json" added.
  WriteText(obs / "basic/scenes" / (profile.name + ".json"), collection.dump(1));
  return profile;
}
