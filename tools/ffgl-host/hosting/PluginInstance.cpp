/*
 * Wraps one plug-in instance handle: Create passes a viewport record to the create call and keeps
 * the pointer-sized answer as the handle, and every later call passes that handle as plugMain's
 * instance argument until the destructor sends the destroy call. Parameter writes and frame
 * renders build a record on the stack, hand over its address and accept only the success code.
 */
#include "hosting/PluginInstance.h"

#include <cstdio>

#include <ffgl/HostCall.h>

namespace {

constexpr std::size_t maxDisplayTextLength = 4096;

}  // namespace

std::unique_ptr<PluginInstance> PluginInstance::Create(const PluginLibrary& plugin, int width,
                                                       int height, std::string& error) {
  const ViewportRecord viewport{0, 0, static_cast<std::uint32_t>(width),
                                static_cast<std::uint32_t>(height)};
  // The viewport lives on this stack frame, so the pointer the plug-in receives is valid only for
  // the duration of this call.
  const MixedValue answer = plugin.Call(HostCall::InstanceCreate, MixedFromPointer(&viewport));
  // Failure is all bits set; null and a 32-bit failure are no handle either.
  if (answer == 0 || answer == ResultFailureAllBits || answer == MixedFromU32(ResultFailure)) {
    error = "plug-in refuses to create an instance (code 18)";
    return nullptr;
  }
  return std::unique_ptr<PluginInstance>(
      new PluginInstance(plugin, reinterpret_cast<void*>(answer)));
}

PluginInstance::~PluginInstance() { plugin.Call(HostCall::InstanceDestroy, 0, handle); }

bool PluginInstance::SetNumber(const ParameterDescription& param, float value, std::string& error) {
  ParamWriteRecord record{};
  record.index = param.index;
  record.value.number = value;
  char shown[32];
  // %g gives a short form for the error text, e.g. 0.5 shows as "0.5" and a million as "1e+06".
  std::snprintf(shown, sizeof shown, "%g", static_cast<double>(value));
  return Write(param, record, shown, error);
}

bool PluginInstance::SetText(const ParameterDescription& param, const std::string& text,
                             std::string& error) {
  ParamWriteRecord record{};
  record.index = param.index;
  // The pointer refers to text's own buffer and stays valid only while Write runs.
  record.value.text = text.c_str();
  return Write(param, record, text, error);
}

bool PluginInstance::Write(const ParameterDescription& param, const ParamWriteRecord& record,
                           const std::string& shown, std::string& error) {
  if (plugin.Call32(HostCall::ParamWrite, MixedFromPointer(&record), handle) != ResultSuccess) {
    error = "plug-in refuses value '" + shown + "' for parameter '" + param.name + "' (code 8)";
    return false;
  }
  return true;
}

bool PluginInstance::RenderFrame(TextureRecord* input, long frameIndex, std::string& error) {
  TextureRecord* inputs[1] = {input};
  FrameRecord frame{};
  frame.inputCount = input != nullptr ? 1 : 0;
  frame.inputs = input != nullptr ? inputs : nullptr;
  if (plugin.Call32(HostCall::FrameRender, MixedFromPointer(&frame), handle) != ResultSuccess) {
    error = "plug-in refuses to render frame " + std::to_string(frameIndex) + " (code 17)";
    return false;
  }
  return true;
}

bool PluginInstance::DisplayText(std::uint32_t index, std::string& text) const {
  const MixedValue answer = plugin.Call(HostCall::ParamReadoutQuery, MixedFromU32(index), handle);
  // An empty string still counts as text; only null and the all-bits failure value mean no answer.
  if (answer == 0 || answer == ResultFailureAllBits) return false;
  text = BoundedText(reinterpret_cast<const char*>(answer), maxDisplayTextLength);
  return true;
}
