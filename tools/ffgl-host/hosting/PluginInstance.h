#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hosting/PluginDescription.h"
#include "hosting/PluginLibrary.h"
#include <ffgl/Records.h>

// One instance of a plug-in, made with code 18 in the GL context that is
// current and destroyed with code 19 in the same context. Every answer is
// checked; none is trusted.
class PluginInstance {
 public:
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  // Null with a one-line reason in `error` when code 18 fails. The viewport
  // is (0, 0, width, height).
  static std::unique_ptr<PluginInstance> Create(const PluginLibrary& plugin, int width, int height,
                                                std::string& error);

  // Code 8; false with a reason when the plug-in refuses the value.
  bool SetNumber(const ParameterDescription& param, float value, std::string& error);
  bool SetText(const ParameterDescription& param, const std::string& text, std::string& error);
  // Code 17 with one input, or none when `input` is null; `frameIndex`
  // only names the frame in `error`.
  bool RenderFrame(TextureRecord* input, long frameIndex, std::string& error);
  // Code 7; false when the plug-in answers no text.
  bool DisplayText(std::uint32_t index, std::string& text) const;

 private:
  PluginInstance(const PluginLibrary& plugin, void* handle) : plugin(plugin), handle(handle) {}
  bool Write(const ParameterDescription& param, const ParamWriteRecord& record,
             const std::string& shown, std::string& error);

  const PluginLibrary& plugin;
  void* handle;
};
