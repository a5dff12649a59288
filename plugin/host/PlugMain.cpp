/*
 * This is the library's one exported entry point: plugMain turns each host call code into work on
 * the static registration record, on the shared description instance, or on the instance passed as
 * the handle. Dispatch sends info and details queries to the record, and library close and
 * instance creation to their helpers. Plug-in-wide queries go to PluginWide, which answers from
 * the description instance and creates it on first need. Per-instance calls go to PerInstance, and
 * each of them fails on a null handle. Any exception is caught at the entry, and FailureOf maps it
 * to that call's usual failure answer.
 */
#include "host/PlugMain.h"

#include "framework/CFreeFrameGLPlugin.h"
#include "framework/PluginRegistration.h"
#include "host/DescriptionInstance.h"
#include <ffgl/HostCall.h>
#include "host/InstanceLifecycle.h"

namespace {

// The common failure answer: ResultFailure widened to a MixedValue.
constexpr MixedValue failure = MixedFromU32(ResultFailure);

// A capability answer, with negative input counts answered as 0.
std::uint32_t CapabilityOf(const CFreeFrameGLPlugin& description, std::uint32_t capability) {
  // Counts are stored signed, so a negative count would otherwise wrap around; for example, -1
  // would become 4294967295.
  const auto nonNegative = [](std::int32_t count) {
    return count < 0 ? 0u : static_cast<std::uint32_t>(count);
  };
  switch (capability) {
    // The effect draws with GL, so this capability is claimed unconditionally.
    case CapabilityGL: return 1;
    case CapabilityHostTime: return description.WantsHostTime() ? 1 : 0;
    case CapabilityMinInputs: return nonNegative(description.MinInputs());
    case CapabilityMaxInputs: return nonNegative(description.MaxInputs());
    // Any capability not listed here is answered as unsupported.
    default: return 0;
  }
}

// Codes 8 and 9 take the parameter's type from the description instance,
// not from the instance itself.
bool IsTextParam(std::uint32_t index) {
  // Without a description instance, every index counts as numeric, so writes and reads take the
  // float path.
  const CFreeFrameGLPlugin* description = HaveDescriptionInstance();
  return description != nullptr && description->ParamTypeOf(index) == ParamTypeText;
}

MixedValue PluginWide(HostCall call, std::uint32_t index) {
  // Code 5 and 33 fail with null, the others with ResultFailure.
  const bool answersPointer =
      call == HostCall::ParamNameQuery || call == HostCall::PluginExtraQuery;
  CFreeFrameGLPlugin* description = HaveDescriptionInstance();
  // Failing to create the description instance fails every plug-in-wide query, LibraryOpen
  // included.
  if (description == nullptr) return answersPointer ? 0 : failure;

  switch (call) {
    // Getting here means the description instance exists, and that is all opening requires.
    case HostCall::LibraryOpen: return ResultSuccess;
    case HostCall::ParamCountQuery: return MixedFromU32(description->ParamCount());
    case HostCall::ParamNameQuery: return MixedFromPointer(description->ParamNameOf(index));
    // ParamDefaultOf already builds the mixed value, including its own failure encoding.
    case HostCall::ParamDefaultQuery: return description->ParamDefaultOf(index);
    case HostCall::CapabilityQuery: return MixedFromU32(CapabilityOf(*description, index));
    case HostCall::ParamTypeQuery: return MixedFromU32(description->ParamTypeOf(index));
    case HostCall::ParamExtraAQuery:
      // Extra values are signed and are passed bit for bit, so -1 reaches the host as 0xFFFFFFFF.
      return MixedFromU32(static_cast<std::uint32_t>(description->ParamExtraAOf(index)));
    case HostCall::ParamExtraBQuery:
      return MixedFromU32(static_cast<std::uint32_t>(description->ParamExtraBOf(index)));
    case HostCall::PluginExtraQuery: return description->PluginExtraValue();
    default: return failure;
  }
}

MixedValue PerInstance(HostCall call, MixedValue input, CFreeFrameGLPlugin* instance) {
  // The input read as an index. Calls that take a record or a time read the same input as a
  // pointer instead.
  const std::uint32_t index = U32FromMixed(input);
  switch (call) {
    case HostCall::ParamReadoutQuery:
      // Readout answers a pointer, so it fails with all bits set rather than with ResultFailure.
      if (instance == nullptr) return ResultFailureAllBits;
      return MixedFromPointer(instance->ParamDisplayText(index));

    case HostCall::ParamWrite: {
      // For a write, input carries a pointer to the host's record, not an index.
      const auto* record = reinterpret_cast<const ParamWriteRecord*>(input);
      if (instance == nullptr || record == nullptr) return failure;
      // Text parameters take the record's text; all others take its number.
      if (IsTextParam(record->index)) {
        return MixedFromU32(instance->SetParamText(record->index, record->value.text));
      }
      return MixedFromU32(instance->SetParamValue(record->index, record->value.number));
    }

    case HostCall::ParamRead:
      if (instance == nullptr) return failure;
      if (IsTextParam(index)) return MixedFromPointer(instance->GetParamText(index));
      return MixedFromFloat(instance->GetParamValue(index));

    case HostCall::InputStatusQuery:
      if (instance == nullptr) return failure;
      return MixedFromU32(instance->InputStatus(index));

    case HostCall::FrameRender: {
      const auto* frame = reinterpret_cast<const FrameRecord*>(input);
      if (instance == nullptr || frame == nullptr) return failure;
      // An instance rendered before any attach call is attached here first, and the flag is set
      // whatever AttachContext answered.
      if (!instance->contextAttached) {
        instance->AttachContext();
        instance->contextAttached = true;
      }
      return MixedFromU32(instance->RenderFrame(frame));
    }

    case HostCall::InstanceDestroy:
      if (instance == nullptr) return failure;
      // DestroyInstance deletes the instance, so the host's handle is dead after this call.
      DestroyInstance(instance);
      return ResultSuccess;

    case HostCall::HostTimeSet: {
      const auto* time = reinterpret_cast<const double*>(input);
      if (instance == nullptr || time == nullptr) return failure;
      return MixedFromU32(instance->SetHostTime(*time));
    }

    case HostCall::ContextAttach: {
      if (instance == nullptr) return failure;
      const std::uint32_t answer = instance->AttachContext();
      // Unlike the implicit attach before rendering, the flag changes only when the effect reports
      // success.
      if (answer == ResultSuccess) instance->contextAttached = true;
      return MixedFromU32(answer);
    }

    case HostCall::ContextDetach: {
      if (instance == nullptr) return failure;
      const std::uint32_t answer = instance->DetachContext();
      if (answer == ResultSuccess) instance->contextAttached = false;
      return MixedFromU32(answer);
    }

    case HostCall::ViewportResize:
      if (instance == nullptr) return failure;
      // Handed on unread, null included: the standard leaves it to the effect.
      return MixedFromU32(instance->ResizeViewport(reinterpret_cast<const ViewportRecord*>(input)));

    default: return failure;
  }
}

MixedValue Dispatch(std::uint32_t code, MixedValue input, void* handle) {
  const auto call = static_cast<HostCall>(code);
  auto* instance = static_cast<CFreeFrameGLPlugin*>(handle);
  switch (call) {
    case HostCall::InfoQuery:
      // Without a record the host gets a null pointer, not ResultFailure.
      return MixedFromPointer(registrationPointer != nullptr ? registrationPointer->Info()
                                                             : nullptr);
    case HostCall::DetailsQuery:
      return MixedFromPointer(registrationPointer != nullptr ? registrationPointer->Details()
                                                             : nullptr);
    // Frees the description instance; a later plug-in-wide query creates it again.
    case HostCall::LibraryClose: CloseDescriptionInstance(); return ResultSuccess;
    case HostCall::InstanceCreate:
      // Here input carries the viewport pointer.
      return CreateInstance(reinterpret_cast<const ViewportRecord*>(input));

    case HostCall::LibraryOpen:
    case HostCall::ParamCountQuery:
    case HostCall::ParamNameQuery:
    case HostCall::ParamDefaultQuery:
    case HostCall::CapabilityQuery:
    case HostCall::ParamTypeQuery:
    case HostCall::ParamExtraAQuery:
    case HostCall::ParamExtraBQuery:
    case HostCall::PluginExtraQuery: return PluginWide(call, U32FromMixed(input));

    case HostCall::ParamReadoutQuery:
    case HostCall::ParamWrite:
    case HostCall::ParamRead:
    case HostCall::InputStatusQuery:
    case HostCall::FrameRender:
    case HostCall::InstanceDestroy:
    case HostCall::HostTimeSet:
    case HostCall::ContextAttach:
    case HostCall::ContextDetach:
    case HostCall::ViewportResize: return PerInstance(call, input, instance);
  }
  // A code that names no known call falls through the switch and ends here.
  return failure;
}

// What a call answers when something inside it threw anyway.
MixedValue FailureOf(std::uint32_t code) {
  // The failure answer depends on what the call normally returns.
  switch (static_cast<HostCall>(code)) {
    case HostCall::ParamReadoutQuery:
    // These calls return a pointer or a handle, so they fail with all bits set.
    case HostCall::InstanceCreate: return ResultFailureAllBits;
    case HostCall::ParamNameQuery:
    // These fail with null, as PluginWide does.
    case HostCall::PluginExtraQuery: return 0;
    default: return failure;
  }
}

}  // namespace

// No exception may reach the host; each one becomes the failure answer for the code being handled.
FFGL_EXPORT MixedValue FFGL_CALL plugMain(std::uint32_t code, MixedValue input, void* instance) {
  try {
    return Dispatch(code, input, instance);
  } catch (...) {
    return FailureOf(code);
  }
}
