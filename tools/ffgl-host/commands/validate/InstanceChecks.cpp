// Check group "instances": many lifetimes, overlapping, attached and
// detached in every order, each new instance holding the defaults.
#include <algorithm>

#include "commands/validate/GLHarness.h"
#include "commands/validate/PluginCalls.h"

namespace {

// First creates and destroys 4 x Level instances one by one, then keeps 2 + Level alive together.
// At level 2 that is 8 + 4 = 12 instances, the number the pass message gives.
void CheckLifecycle(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  GLHarness::Target target = gl.MakeTarget(32, 32, 2);
  gl.BindTarget(target);
  const int rounds = 4 * context.Level();
  // Created and destroyed at once, never drawn.
  for (int i = 0; i < rounds && !context.Failed(); ++i) {
    DestroyInstance(context, plugin, CreateInstance(context, plugin, 32, 32));
  }
  // Several alive together, destroyed in a random order.
  std::vector<void*> live;
  for (int i = 0; i < 2 + context.Level() && !context.Failed(); ++i) {
    void* instance = CreateInstance(context, plugin, 32, 32);
    if (instance == nullptr) break;
    // Two live instances sharing a handle would make calls on one reach the other, so a repeated
    // handle fails.
    if (std::find(live.begin(), live.end(), instance) != live.end()) {
      context.Fail("code 18 answers the handle of a live instance");
    }
    live.push_back(instance);
  }
  // Shuffled with the context's random source, so the destruction order differs from the creation
  // order.
  std::shuffle(live.begin(), live.end(), context.Random());
  for (void* instance : live) DestroyInstance(context, plugin, instance);
  // GL errors from both phases are reported together, without naming the call that raised them.
  for (const std::string& error : gl.TakeErrors()) context.Fail(error);
  plugin.Call(HostCall::LibraryClose);
  context.Pass(std::to_string(rounds + 2 + context.Level()) + " instances");
}

// Each sequence is a string of call codes run on a fresh instance between
// creation and destruction.
const HostCall orderCalls[] = {HostCall::ContextAttach, HostCall::ContextDetach,
                               HostCall::FrameRender, HostCall::ViewportResize};

// Runs every three-step sequence of the four calls (4^3 = 64), plus 3 x Level random six-step
// ones, each on a fresh instance. At level 2 that is 64 + 6 = 70 orders.
void CheckAttachOrders(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  GLHarness::Target target = gl.MakeTarget(32, 32, 2);
  const GLuint texture = gl.MakeTexture(4, 4, 0xFF00FF00u);
  std::vector<std::vector<int>> sequences;
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      for (int c = 0; c < 4; ++c) sequences.push_back({a, b, c});
    }
  }
  for (int extra = 0; extra < 3 * context.Level(); ++extra) {
    std::vector<int> sequence;
    for (int i = 0; i < 6; ++i) sequence.push_back(static_cast<int>(context.RandomBelow(4)));
    sequences.push_back(sequence);
  }
  for (const std::vector<int>& sequence : sequences) {
    if (context.Failed()) break;
    gl.BindTarget(target);
    void* instance = CreateInstance(context, plugin, 32, 32);
    if (instance == nullptr) break;
    // Accumulates the codes run so far for messages. "18" stands for creation, and each step
    // appends the code of the call made.
    std::string name = "18";
    for (const int step : sequence) {
      const HostCall call = orderCalls[step];
      name += " " + std::to_string(Code(call));
      // Built inside the loop, so the frame record and the viewport pointer stay valid for the
      // call that uses them.
      FrameInput frame(texture, 4, 4);
      const ViewportRecord viewport{0, 0, 32, 32};
      MixedValue input = 0;
      if (call == HostCall::FrameRender) input = frame.Record();
      if (call == HostCall::ViewportResize) input = MixedFromPointer(&viewport);
      // Bound again before every call, because the instance may have left another framebuffer
      // bound.
      gl.BindTarget(target);
      const std::uint32_t answer = plugin.Call32(call, input, instance);
      // A frame must succeed in any order. Other calls may answer success or failure, but nothing
      // else.
      if (call == HostCall::FrameRender && answer != ResultSuccess) {
        context.Fail("after " + name + ": the frame answers " + Hex(answer));
      } else if (answer != ResultSuccess && answer != ResultFailure) {
        context.Fail("after " + name + ": answers " + Hex(answer));
      }
    }
    DestroyInstance(context, plugin, instance);
    for (const std::string& error : gl.TakeErrors()) context.Fail(name + " 19: " + error);
  }
  plugin.Call(HostCall::LibraryClose);
  context.Pass(std::to_string(sequences.size()) + " call orders");
}

// Compares the raw 32-bit answers, so a default and a held value must match bit for bit.
void ExpectDefaults(CheckContext& context, PluginLibrary& plugin, void* instance,
                    const std::vector<std::uint32_t>& numeric, const std::string& which) {
  for (const std::uint32_t index : numeric) {
    const std::uint32_t wanted = plugin.Call32(HostCall::ParamDefaultQuery, index);
    const std::uint32_t held = plugin.Call32(HostCall::ParamRead, index, instance);
    if (held != wanted) {
      context.Fail(which + ": parameter " + std::to_string(index) + " holds " + Hex(held) +
                   ", not its default " + Hex(wanted));
    }
  }
}

// Creating instances needs the context current; nothing is drawn.
void CheckDefaults(CheckContext& context, PluginLibrary& plugin, GLHarness&) {
  const std::vector<std::uint32_t> numeric = NumericParams(plugin, ParamCount(context, plugin));
  void* first = CreateInstance(context, plugin);
  if (first == nullptr) return;
  ExpectDefaults(context, plugin, first, numeric, "a new instance");
  // Changing one instance must not reach the next one.
  for (const std::uint32_t index : numeric) {
    // Writes a non-default value: 0.125 + 0.0625 x (index mod 8). Index 0 gives 0.125, index 3
    // gives 0.3125 and index 9 gives 0.1875. If that equals the default, 0.9375 is used instead.
    ParamWriteRecord record{index, {0.125f + 0.0625f * static_cast<float>(index % 8)}};
    if (record.value.number == FloatFromBits(plugin.Call32(HostCall::ParamDefaultQuery, index))) {
      record.value.number = 0.9375f;
    }
    plugin.Call(HostCall::ParamWrite, MixedFromPointer(&record), first);
  }
  // The second instance is made while the first holds changed values. The third is made after the
  // first is gone. Values kept outside the instance would show in either case.
  void* second = CreateInstance(context, plugin);
  if (second != nullptr) {
    ExpectDefaults(context, plugin, second, numeric, "an instance made after another changed");
  }
  DestroyInstance(context, plugin, first);
  void* third = CreateInstance(context, plugin);
  if (third != nullptr) {
    ExpectDefaults(context, plugin, third, numeric, "an instance made after one was destroyed");
  }
  DestroyInstance(context, plugin, second);
  DestroyInstance(context, plugin, third);
  plugin.Call(HostCall::LibraryClose);
}

}  // namespace

void AddInstanceChecks(std::vector<Check>& checks) {
  checks.push_back({"instances-lifecycle", "instances",
                    "Many instances are created and destroyed, alone and overlapping, with "
                    "distinct handles and no GL error.",
                    "creating and destroying many instances", 1, true, nullptr, CheckLifecycle});
  checks.push_back({"instances-attach-orders", "instances",
                    "Attach, detach, resize and frame calls in every order of three, and longer "
                    "random ones, keep an instance drawing.",
                    "attaching, detaching and drawing in every order", 2, true, nullptr,
                    CheckAttachOrders});
  checks.push_back({"instances-defaults", "instances",
                    "Every new instance holds the registered defaults, whatever was written to "
                    "other instances.",
                    "reading the parameters of new instances", 1, true, nullptr, CheckDefaults});
}
