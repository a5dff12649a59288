// Check group "params": every numeric parameter carries odd values bit for
// bit, its display text stays sane, and frames with those values stay inside
// the viewport.
#include <cstring>

#include "commands/validate/GLHarness.h"
#include "commands/validate/PluginCalls.h"

namespace {

constexpr std::uint32_t guardColour = 0xFF20A0E0u;  // ABGR in memory: R=E0 G=A0 B=20
// Number of bytes searched for the terminator of a parameter's display text; longer text counts as
// unterminated.
constexpr std::size_t displayLimit = 256;

void CheckDisplayText(CheckContext& context, PluginLibrary& plugin, void* instance,
                      std::uint32_t index, const std::string& value) {
  const MixedValue text = plugin.Call(HostCall::ParamReadoutQuery, index, instance);
  const std::string which = "display text of parameter " + std::to_string(index) + " at " + value;
  // A failure pointer is reported as its hex value and ends this parameter's display check, so no
  // bytes are read through it.
  if (IsFailurePointer(text)) return context.Fail(which + " is " + Hex(text));
  const char* chars = reinterpret_cast<const char*>(text);
  if (memchr(chars, '\0', displayLimit) == nullptr) {
    context.Fail(which + " is not terminated within " + std::to_string(displayLimit) + " bytes");
  }
}

// For each interesting value in turn, writes it to every numeric parameter, reads each one back
// bit for bit and checks its display text. It then renders one frame with all parameters at that
// value and counts the pixels drawn outside the viewport. Text parameters are written once
// afterwards and read back.
void CheckRoundTrip(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  const std::uint32_t count = ParamCount(context, plugin);
  const std::vector<std::uint32_t> numeric = NumericParams(plugin, count);
  // The instance below is created with the same 40 by 30 size as this target.
  GLHarness::Target target = gl.MakeTarget(40, 30, 6);
  const GLuint texture = gl.MakeTexture(8, 8, 0xFF808080u);
  gl.PlainState();
  gl.BindTarget(target);
  void* instance = CreateInstance(context, plugin, 40, 30);
  if (instance == nullptr) return;
  // Drops GL errors left by the setup above, so the errors reported for each value come from that
  // value's writes and frame.
  gl.TakeErrors();

  for (const InterestingValue& value : InterestingValues()) {
    for (const std::uint32_t index : numeric) {
      ParamWriteRecord record{index, {FloatFromBits(value.bits)}};
      const std::uint32_t answer =
          plugin.Call32(HostCall::ParamWrite, MixedFromPointer(&record), instance);
      const std::string which = "parameter " + std::to_string(index) + " written as " + value.name;
      // A rejected write skips the read-back and display checks for that parameter, since no
      // written value exists to compare.
      if (answer != ResultSuccess) {
        context.Fail(which + ": code 8 answers " + Hex(answer));
        continue;
      }
      const std::uint32_t back = plugin.Call32(HostCall::ParamRead, index, instance);
      if (!SameParameterBits(value.bits, back)) {
        context.Fail(which + " (" + Hex(value.bits) + ") reads back as " + Hex(back));
      }
      CheckDisplayText(context, plugin, instance, index, value.name);
    }
    // Refilled with the guard colour before every frame, so pixels left by the previous value's
    // frame are not counted against this one.
    gl.Fill(target, guardColour);
    gl.BindTarget(target);
    FrameInput frame(texture, 8, 8);
    const std::uint32_t answer = plugin.Call32(HostCall::FrameRender, frame.Record(), instance);
    if (answer != ResultSuccess) {
      context.Fail("a frame with every parameter at " + std::string(value.name) + " answers " +
                   Hex(answer));
    }
    const std::size_t changed = GuardPixelsChanged(target, gl.Read(target), guardColour);
    if (changed > 0) {
      context.Fail("a frame with every parameter at " + std::string(value.name) + " changes " +
                   std::to_string(changed) + " pixels outside the viewport");
    }
    // Every GL error gathered since the previous value is charged to this value's writes and
    // frame.
    for (const std::string& error : gl.TakeErrors()) {
      context.Fail("parameters at " + std::string(value.name) + ": " + error);
    }
  }

  // Text parameters: what is written is what reads back, when accepted.
  for (std::uint32_t index = 0; index < count; ++index) {
    if (plugin.Call32(HostCall::ParamTypeQuery, index) != ParamTypeText) continue;
    // A writable array rather than the literal, so it can be overwritten after the plug-in has
    // accepted it.
    char text[] = "validator text";
    ParamWriteRecord record{index, {0}};
    record.value.text = text;
    // A text parameter that refuses the write is not failed; only text that was accepted must read
    // back.
    if (plugin.Call32(HostCall::ParamWrite, MixedFromPointer(&record), instance) != ResultSuccess) {
      continue;
    }
    // Only the 14 letters are overwritten and the terminator stays, so a plug-in still pointing at
    // this buffer reads back x's and fails the comparison below.
    std::memset(text, 'x', sizeof text - 1);  // the plug-in must have copied it
    const MixedValue back = plugin.Call(HostCall::ParamRead, index, instance);
    if (IsFailurePointer(back) ||
        std::strncmp(reinterpret_cast<const char*>(back), "validator text", 16) != 0) {
      context.Fail("text parameter " + std::to_string(index) + " does not read back its text");
    }
  }
  DestroyInstance(context, plugin, instance);
  plugin.Call(HostCall::LibraryClose);
  context.Pass(std::to_string(numeric.size()) + " numeric parameters x " +
               std::to_string(InterestingValues().size()) + " values");
}

}  // namespace

void AddParameterChecks(std::vector<Check>& checks) {
  checks.push_back({"params-round-trip", "params",
                    "Every numeric parameter keeps odd values bit for bit, with a terminated "
                    "display text and frames inside the viewport.",
                    "writing and reading odd parameter values", 1, true, nullptr, CheckRoundTrip});
}
