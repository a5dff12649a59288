// Check group "calls": invalid calls answer the failure value the standard
// gives them, and seeded random call sequences never crash or hang.
#include <algorithm>
#include <map>

#include "commands/validate/GLHarness.h"
#include "commands/validate/PluginCalls.h"

namespace {

constexpr MixedValue lowFailure = MixedFromU32(ResultFailure);

// LowFailure compares only the low 32 bits, so the upper bits may hold anything. AllBits needs the
// whole value to equal ResultFailureAllBits. Null needs exactly zero.
enum class Expect { LowFailure, AllBits, Null };

// The return after the switch is reached only for a value outside the three enumerators.
const char* ExpectName(Expect expect) {
  switch (expect) {
    case Expect::LowFailure: return "ResultFailure in the low 32 bits";
    case Expect::AllBits: return "all bits set";
    case Expect::Null: return "null";
  }
  return "";
}

bool Matches(MixedValue answer, Expect expect) {
  switch (expect) {
    case Expect::LowFailure: return U32FromMixed(answer) == ResultFailure;
    case Expect::AllBits: return answer == ResultFailureAllBits;
    case Expect::Null: return answer == 0;
  }
  return false;
}

// Passes silently on a match; otherwise the reason names the call, the answer in hex and the
// expected shape.
void ExpectAnswer(CheckContext& context, const std::string& what, MixedValue answer,
                  Expect expect) {
  if (!Matches(answer, expect)) {
    context.Fail(what + " answers " + Hex(answer) + ", not " + ExpectName(expect));
  }
}

// The per-instance codes and what each answers for a null handle.
struct NullHandleCase {
  HostCall call;
  Expect expect;
};
// Code 7 (the readout query) is expected to answer all bits set with a null handle, and every
// other code ResultFailure in its low 32 bits.
const NullHandleCase nullHandleCases[] = {
    {HostCall::ParamReadoutQuery, Expect::AllBits},
    {HostCall::ParamWrite, Expect::LowFailure},
    {HostCall::ParamRead, Expect::LowFailure},
    {HostCall::InputStatusQuery, Expect::LowFailure},
    {HostCall::FrameRender, Expect::LowFailure},
    {HostCall::InstanceDestroy, Expect::LowFailure},
    {HostCall::HostTimeSet, Expect::LowFailure},
    {HostCall::ContextAttach, Expect::LowFailure},
    {HostCall::ContextDetach, Expect::LowFailure},
    {HostCall::ViewportResize, Expect::LowFailure},
};

// Codes no GL plug-in of this API answers with anything but ResultFailure.
const std::uint32_t unknownCodes[] = {3,  11, 12,  14,   24,          25,          26,
                                      27, 28, 29,  30,   34,          35,          40,
                                      64, 99, 255, 1000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

// Runs in this order: null-handle calls, unknown codes, creation without a record, out-of-range
// plug-in-wide queries, capabilities, then null records and bad indices on one live instance.
// After that it destroys the instance, gathers GL errors and closes the library.
void CheckInvalidCalls(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  // The count is the first unregistered index, and the start of badIndices below.
  const std::uint32_t count = ParamCount(context, plugin);

  // Inputs that would be valid for a live instance, so that only the null
  // handle is wrong.
  ParamWriteRecord write{0, {0.5f}};
  const double time = 1.0;
  const ViewportRecord viewport{0, 0, 64, 64};
  FrameInput frame(0, 64, 64);
  // Calls without a record of their own get input 0, so only the null handle makes them invalid.
  for (const NullHandleCase& test : nullHandleCases) {
    MixedValue input = 0;
    if (test.call == HostCall::ParamWrite) input = MixedFromPointer(&write);
    if (test.call == HostCall::HostTimeSet) input = MixedFromPointer(&time);
    if (test.call == HostCall::ViewportResize) input = MixedFromPointer(&viewport);
    if (test.call == HostCall::FrameRender) input = frame.Record();
    ExpectAnswer(context, "code " + std::to_string(Code(test.call)) + " with a null handle",
                 plugin.Call(test.call, input, nullptr), test.expect);
  }
  for (const std::uint32_t code : unknownCodes) {
    ExpectAnswer(context, "unknown code " + std::to_string(code), plugin.Call(code, 0, nullptr),
                 Expect::LowFailure);
  }
  // Passing 0 as the input leaves code 18 without its ViewportRecord.
  ExpectAnswer(context, "code 18 with a null ViewportRecord",
               plugin.Call(HostCall::InstanceCreate, 0), Expect::AllBits);

  // With count 3 this probes 3, 4, 1000 and the two largest values, which catch signed or
  // overflowing bounds tests.
  const std::uint32_t badIndices[] = {count, count + 1, 1000, 0x7FFFFFFFu, 0xFFFFFFFFu};
  for (const std::uint32_t index : badIndices) {
    const std::string at = " for unregistered index " + std::to_string(index);
    ExpectAnswer(context, "code 5" + at, plugin.Call(HostCall::ParamNameQuery, index),
                 Expect::Null);
    ExpectAnswer(context, "code 6" + at, plugin.Call(HostCall::ParamDefaultQuery, index),
                 Expect::LowFailure);
    ExpectAnswer(context, "code 15" + at, plugin.Call(HostCall::ParamTypeQuery, index),
                 Expect::LowFailure);
  }
  const std::uint32_t capabilities[] = {0,  1,  2,  3,  6,  7,   8,          9,
                                        12, 13, 14, 15, 16, 100, 0xFFFFFFFFu};
  for (const std::uint32_t capability : capabilities) {
    const std::uint32_t answer = plugin.Call32(HostCall::CapabilityQuery, capability);
    // An answer outside 0, 1 and ResultFailure only warns while the capability is in 0..15; above
    // 15 anything but 0 or ResultFailure also fails. For example, capability 100 answering 1 fails
    // but does not warn.
    if (answer != 0 && answer != 1 && answer != ResultFailure) {
      context.Warn("capability " + std::to_string(capability) + " answers " + Hex(answer));
    }
    if (capability > 15 && answer != 0 && answer != ResultFailure) {
      context.Fail("unknown capability " + std::to_string(capability) + " answers " + Hex(answer));
    }
  }

  void* instance = CreateInstance(context, plugin);
  // Everything below needs a live instance, so the check ends here, before LibraryClose.
  if (instance == nullptr) return;
  ExpectAnswer(context, "code 8 with a null record", plugin.Call(HostCall::ParamWrite, 0, instance),
               Expect::LowFailure);
  ExpectAnswer(context, "code 17 with a null record",
               plugin.Call(HostCall::FrameRender, 0, instance), Expect::LowFailure);
  ExpectAnswer(context, "code 20 with a null time", plugin.Call(HostCall::HostTimeSet, 0, instance),
               Expect::LowFailure);
  // Inputs below maxInputs are valid, so maxInputs itself is the first invalid one.
  const std::uint32_t maxInputs = plugin.Call32(HostCall::CapabilityQuery, CapabilityMaxInputs);
  const std::uint32_t badInputs[] = {maxInputs, maxInputs + 1, 0x7FFFFFFFu, 0xFFFFFFFFu};
  for (const std::uint32_t input : badInputs) {
    // If maxInputs is 0xFFFFFFFF, maxInputs + 1 wraps to 0, which is below maxInputs and so
    // skipped.
    if (input < maxInputs) continue;  // wrapped
    ExpectAnswer(context, "code 16 for input " + std::to_string(input),
                 plugin.Call(HostCall::InputStatusQuery, input, instance), Expect::LowFailure);
  }
  for (const std::uint32_t index : badIndices) {
    ExpectAnswer(context, "code 7 for unregistered index " + std::to_string(index),
                 plugin.Call(HostCall::ParamReadoutQuery, index, instance), Expect::Null);
    ParamWriteRecord bad{index, {0.5f}};
    const std::uint32_t answer =
        plugin.Call32(HostCall::ParamWrite, MixedFromPointer(&bad), instance);
    // Accepting an unregistered index only warns; the ParamRead call that follows is checked for
    // nothing but surviving the call.
    if (answer == ResultSuccess) {
      context.Warn("code 8 accepts unregistered index " + std::to_string(index));
    }
    plugin.Call(HostCall::ParamRead, index, instance);
  }
  DestroyInstance(context, plugin, instance);
  // GL errors the plug-in raised during any of the calls above fail the check.
  for (const std::string& error : gl.TakeErrors()) context.Fail("after invalid calls: " + error);
  plugin.Call(HostCall::LibraryClose);
}

// Random but host-legal sequences: only live handles, harness-owned records.
class CallFuzzer {
 public:
  // Keeps a list of live handles and, per (instance, index), the bits of the last write the
  // plug-in accepted, so that later reads can be compared with them.
  CallFuzzer(CheckContext& context, PluginLibrary& plugin, GLHarness& gl)
      : context(context), plugin(plugin), gl(gl) {}

  // With level 5 this makes 750 steps, stopping early at the first failure. Pass only sets the
  // text; a recorded failure still decides the result.
  void Run() {
    count = ParamCount(context, plugin);
    target = gl.MakeTarget(48, 32, 4);
    texture = gl.MakeTexture(16, 16, 0xFF8040C0u);
    const int steps = 150 * context.Level();
    for (step = 0; step < steps && !context.Failed(); ++step) Step();
    for (void* instance : live) DestroyInstance(context, plugin, instance);
    live.clear();
    plugin.Call(HostCall::LibraryClose);
    for (const std::string& error : gl.TakeErrors()) context.Fail(error);
    context.Pass(std::to_string(steps) + " random calls");
  }

 private:
  std::string At() const { return "step " + std::to_string(step) + ": "; }

  // One draw in six lands just past the registered range (count to count + 3), one in six on
  // 0x80000000 or 0xFFFFFFFF, and four in six on a registered index, or 0 when there is none.
  std::uint32_t RandomIndex() {
    switch (context.RandomBelow(6)) {
      case 0: return count + context.RandomBelow(4);
      case 1: return context.RandomBelow(2) ? 0xFFFFFFFFu : 0x80000000u;
      default: return count == 0 ? 0 : context.RandomBelow(count);
    }
  }

  // About a third are raw 32-bit patterns, a third are 0 to 1 in steps of 0.001, and a third come
  // from InterestingValues. Bits rather than floats are kept, so the exact pattern can be compared
  // on read-back.
  std::uint32_t RandomValueBits() {
    const auto& values = InterestingValues();
    if (context.RandomBelow(3) == 0) return static_cast<std::uint32_t>(context.Random()());
    if (context.RandomBelow(2) == 0) {
      return BitsFromFloat(static_cast<float>(context.RandomBelow(1001)) / 1000.0f);
    }
    return values[context.RandomBelow(static_cast<std::uint32_t>(values.size()))].bits;
  }

  // Requires a non-empty list; Step creates an instance first whenever none is live.
  void* RandomLive() { return live[context.RandomBelow(static_cast<std::uint32_t>(live.size()))]; }

  // Action 0 creates while fewer than 4 instances are live; otherwise it falls to the default
  // branch along with 15. The harness target is bound before each instance call so the plug-in's
  // GL work lands on it.
  void Step() {
    const std::uint32_t action = context.RandomBelow(16);
    if (live.empty() || (action == 0 && live.size() < 4)) return Create();
    void* instance = RandomLive();
    gl.BindTarget(target);
    switch (action) {
      case 1:
        if (context.RandomBelow(3) == 0) return Destroy(instance);
        return Create();
      case 2:
      case 3: return Write(instance);
      case 4: return Read(instance);
      case 5: {
        const std::uint32_t index = RandomIndex();
        // All bits set is allowed only for text parameters or unregistered indices.
        const MixedValue text = plugin.Call(HostCall::ParamReadoutQuery, index, instance);
        if (text == ResultFailureAllBits && index < count &&
            plugin.Call32(HostCall::ParamTypeQuery, index) != ParamTypeText) {
          context.Fail(At() + "code 7 answers all bits set for a live instance");
        }
        return;
      }
      case 6:
      case 7:
      case 8: return Frame(instance);
      case 9: {
        // Times run from 0 to 9999.9 in steps of 0.1, and one call in four passes a null time.
        const double time = static_cast<double>(context.Random()() % 100000) / 10.0;
        plugin.Call(HostCall::HostTimeSet,
                    context.RandomBelow(4) == 0 ? 0 : MixedFromPointer(&time), instance);
        return;
      }
      case 10: plugin.Call(HostCall::ContextAttach, 0, instance); return;
      case 11: plugin.Call(HostCall::ContextDetach, 0, instance); return;
      case 12: {
        const ViewportRecord viewport{0, 0, 1 + context.RandomBelow(4096),
                                      1 + context.RandomBelow(4096)};
        plugin.Call(HostCall::ViewportResize, MixedFromPointer(&viewport), instance);
        return;
      }
      case 13: plugin.Call(HostCall::InputStatusQuery, RandomIndex(), instance); return;
      case 14: return PluginWide();
      default: {
        // Codes 24 to 30, all of them in unknownCodes, with a random input.
        const std::uint32_t code = 24 + context.RandomBelow(7);
        const MixedValue answer = plugin.Call(code, context.Random()(), instance);
        if (U32FromMixed(answer) != ResultFailure) {
          context.Fail(At() + "unknown code " + std::to_string(code) + " answers " + Hex(answer));
        }
        return;
      }
    }
  }

  // The viewport matches the 48x32 target. A handle equal to a live one fails, as two instances
  // would then share state.
  void Create() {
    const ViewportRecord viewport{0, 0, 48, 32};
    gl.BindTarget(target);
    const MixedValue handle = plugin.Call(HostCall::InstanceCreate, MixedFromPointer(&viewport));
    if (IsFailurePointer(handle)) return context.Fail(At() + "code 18 answers " + Hex(handle));
    for (void* other : live) {
      if (other == reinterpret_cast<void*>(handle)) {
        return context.Fail(At() + "code 18 answers the handle of a live instance");
      }
    }
    live.push_back(reinterpret_cast<void*>(handle));
  }

  // Entries are marked kForgotten rather than erased, so that a new instance reusing the same
  // address is not compared with the old one's values. A later accepted Write overwrites the mark.
  void Destroy(void* instance) {
    DestroyInstance(context, plugin, instance);
    for (auto& value : written) {
      if (value.first.first == instance) value.second = kForgotten;
    }
    live.erase(std::find(live.begin(), live.end(), instance));
  }

  // One call in eight sends a null record. Text parameters are skipped, and only accepted writes
  // to registered indices are remembered.
  void Write(void* instance) {
    if (context.RandomBelow(8) == 0) {
      const MixedValue answer = plugin.Call(HostCall::ParamWrite, 0, instance);
      if (U32FromMixed(answer) != ResultFailure) {
        context.Fail(At() + "code 8 with a null record answers " + Hex(answer));
      }
      return;
    }
    const std::uint32_t index = RandomIndex();
    if (index < count && plugin.Call32(HostCall::ParamTypeQuery, index) == ParamTypeText) return;
    const std::uint32_t bits = RandomValueBits();
    ParamWriteRecord record{index, {FloatFromBits(bits)}};
    if (plugin.Call32(HostCall::ParamWrite, MixedFromPointer(&record), instance) == ResultSuccess &&
        index < count) {
      written[{instance, index}] = bits;
    }
  }

  // Reads without a remembered write are still made; they are checked only for surviving the call.
  void Read(void* instance) {
    const std::uint32_t index = RandomIndex();
    const MixedValue answer = plugin.Call(HostCall::ParamRead, index, instance);
    const auto found = written.find({instance, index});
    if (found == written.end() || found->second == kForgotten) return;
    if (!SameParameterBits(static_cast<std::uint32_t>(found->second), U32FromMixed(answer))) {
      context.Fail(At() + "parameter " + std::to_string(index) + " written as " +
                   Hex(found->second) + " reads back as " + Hex(U32FromMixed(answer)));
    }
  }

  // One call in six sends a null record. The next three cases each break one part of an otherwise
  // valid record, and the remaining two send it whole.
  void Frame(void* instance) {
    FrameInput input(texture, 16, 16);
    switch (context.RandomBelow(6)) {
      case 0: {
        const MixedValue answer = plugin.Call(HostCall::FrameRender, 0, instance);
        if (U32FromMixed(answer) != ResultFailure) {
          context.Fail(At() + "code 17 with a null record answers " + Hex(answer));
        }
        return;
      }
      case 1: input.frame.inputCount = 0; break;
      case 2: input.frame.inputs = nullptr; break;
      case 3: input.pointers[0] = nullptr; break;
      default: break;
    }
    plugin.Call(HostCall::FrameRender, input.Record(), instance);
  }

  // The ten plug-in-wide queries take no instance; capabilities are drawn from 0 to 19. The
  // parameter count must stay what Run read at the start.
  void PluginWide() {
    const HostCall calls[] = {HostCall::InfoQuery,         HostCall::DetailsQuery,
                              HostCall::ParamCountQuery,   HostCall::ParamNameQuery,
                              HostCall::ParamDefaultQuery, HostCall::CapabilityQuery,
                              HostCall::ParamTypeQuery,    HostCall::ParamExtraAQuery,
                              HostCall::ParamExtraBQuery,  HostCall::PluginExtraQuery};
    const HostCall call = calls[context.RandomBelow(10)];
    const std::uint32_t input =
        call == HostCall::CapabilityQuery ? context.RandomBelow(20) : RandomIndex();
    const MixedValue answer = plugin.Call(call, input);
    if (call == HostCall::ParamNameQuery && input >= count && answer != 0) {
      context.Fail(At() + "code 5 for unregistered index " + std::to_string(input) + " answers " +
                   Hex(answer));
    }
    if (call == HostCall::ParamCountQuery && U32FromMixed(answer) != count) {
      context.Fail(At() + "the parameter count changed to " + Hex(answer));
    }
  }

  // All 64 bits set cannot equal any stored 32-bit pattern, so it marks a forgotten value without
  // colliding with a real one.
  static constexpr std::uint64_t kForgotten = ~std::uint64_t{0};

  CheckContext& context;
  PluginLibrary& plugin;
  GLHarness& gl;
  GLHarness::Target target;
  GLuint texture = 0;
  std::uint32_t count = 0;
  int step = 0;
  std::vector<void*> live;
  std::map<std::pair<void*, std::uint32_t>, std::uint64_t> written;
};

// Adapts the fuzzer to the GLBody signature the check table takes.
void CheckFuzz(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  CallFuzzer(context, plugin, gl).Run();
}

}  // namespace

// The invalid-call check runs from level 1 and the random one from level 2; both create instances
// and take a GL context.
void AddCallChecks(std::vector<Check>& checks) {
  checks.push_back({"calls-invalid", "calls",
                    "Null handles, null records, unregistered indices and unknown codes get the "
                    "failure values the standard gives them.",
                    "making invalid calls", 1, true, nullptr, CheckInvalidCalls});
  checks.push_back({"calls-random", "calls",
                    "Seeded random sequences of host-legal calls neither crash, hang nor lose a "
                    "written value.",
                    "making random call sequences", 2, true, nullptr, CheckFuzz});
}
