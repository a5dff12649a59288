#include "effect/ZentrelV1.h"

#include <new>

namespace {

using namespace colourwave;

constexpr std::uint32_t TypeCodeOf(ParamKind kind) {
  return kind == ParamKind::Switch ? ParamTypeBoolean : ParamTypeStandard;
}

}  // namespace

ZentrelV1::ZentrelV1() {
  SetMinInputs(1);
  SetMaxInputs(1);
  for (const ParamDefinition& param : parameters) {
    AddParam(param.index, param.name, TypeCodeOf(param.kind), param.defaultValue);
    values[slotOf[param.index]] = param.defaultValue;
  }
}

// Values are stored as the host sent them: no clamping, NaN payloads kept.
std::uint32_t ZentrelV1::SetParamValue(std::uint32_t index, float value) {
  if (index >= paramTotal) return ResultFailure;
  values[slotOf[index]] = value;
  return ResultSuccess;
}

float ZentrelV1::GetParamValue(std::uint32_t index) {
  return index < paramTotal ? values[slotOf[index]] : 0.0f;
}

std::uint32_t CreateEffect(CFreeFrameGLPlugin** slot) {
  if (slot == nullptr) return ResultFailure;
  // A constructor that runs out of memory part-way has already freed the
  // parameters it registered when the exception reaches us.
  try {
    *slot = new ZentrelV1;
    return ResultSuccess;
  } catch (...) {
    *slot = nullptr;
    return ResultFailure;
  }
}
