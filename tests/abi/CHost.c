/*
 * Plays a minimal C99 host. It asks the plug-in for its info and details records, each parameter's
 * name, type and default, and a few deliberate failure answers. It copies all of these into a
 * CHostView and then closes the library. Every call goes through Call, so the C declaration of
 * plugMain must match the header's PlugMainFunction type.
 */
#include "CHost.h"

#include <string.h>

// Declared in C, as a host that links the plug-in in would declare it.
FFGL_EXPORT MixedValue FFGL_CALL plugMain(uint32_t code, MixedValue input, void* instance);

static MixedValue Call(HostCall code, MixedValue input, void* instance) {
  // Initialising a PlugMainFunction from plugMain makes a C compiler diagnose any mismatch between
  // the declaration above and the header's function-pointer type.
  const PlugMainFunction entry = plugMain;
  return entry((uint32_t)code, input, instance);
}

// Copies a fixed-width field that may have no terminator of its own; `to` needs width + 1 bytes,
// e.g. 4 + 1 for uniqueId[5].
static void CopyField(char* to, const char* from, size_t width) {
  memcpy(to, from, width);
  to[width] = '\0';
}

void CHostDescribe(CHostView* view) {
  const InfoRecord* info = (const InfoRecord*)Call(InfoQuery, 0, NULL);
  const DetailsRecord* details = (const DetailsRecord*)Call(DetailsQuery, 0, NULL);
  const uint32_t room = sizeof view->parameters / sizeof *view->parameters;
  uint32_t index = 0;

  // Cleared after the two queries, so any field the loop below does not reach stays zero.
  memset(view, 0, sizeof *view);
  view->apiMajor = info->apiMajor;
  view->apiMinor = info->apiMinor;
  CopyField(view->uniqueId, info->uniqueId, sizeof info->uniqueId);
  CopyField(view->name, info->name, sizeof info->name);
  view->pluginType = info->pluginType;
  view->detailsMinusInfo = MixedFromPointer(details) - MixedFromPointer(info);
  view->description = details->description;

  view->paramCount = U32FromMixed(Call(ParamCountQuery, 0, NULL));
  // Stops at the nine slots of `parameters` even if the plug-in reports more; a null name leaves
  // the field zeroed by the memset.
  for (index = 0; index < view->paramCount && index < room; ++index) {
    CHostParameter* parameter = &view->parameters[index];
    const char* name = (const char*)Call(ParamNameQuery, index, NULL);
    if (name != NULL) CopyField(parameter->name, name, 16);
    parameter->type = U32FromMixed(Call(ParamTypeQuery, index, NULL));
    parameter->defaultValue = FloatFromMixed(Call(ParamDefaultQuery, index, NULL));
  }

  // paramCount is one past the last valid index, so these three calls probe the out-of-range
  // answers.
  index = view->paramCount;
  view->unknownIndexAnswersFailure =
      Call(ParamNameQuery, index, NULL) == 0 &&
      U32FromMixed(Call(ParamDefaultQuery, index, NULL)) == ResultFailure &&
      U32FromMixed(Call(ParamTypeQuery, index, NULL)) == ResultFailure;
  // Compared over the full MixedValue width: readout and create must answer all bits set, while
  // read must answer ResultFailure with the upper bits zero.
  view->nullHandleReadoutAnswersAllBits = Call(ParamReadoutQuery, 0, NULL) == ResultFailureAllBits;
  view->nullViewportCreateAnswersAllBits = Call(InstanceCreate, 0, NULL) == ResultFailureAllBits;
  view->nullHandleReadAnswersFailure = Call(ParamRead, 0, NULL) == MixedFromU32(ResultFailure);

  // Done, as a host is before it unloads the library.
  Call(LibraryClose, 0, NULL);
}
