#pragma once

#include <ffgl/FFGL.h>

#if defined(__cplusplus)
extern "C" {
#endif

// What a host written in C99 reads from the plug-in before it makes an
// instance, through nothing but the boundary's headers.
typedef struct CHostParameter {
  char name[17];  // the 16-byte field, terminated here
  uint32_t type;
  float defaultValue;  // through C's FloatFromMixed
} CHostParameter;

typedef struct CHostView {
  uint32_t apiMajor;
  uint32_t apiMinor;
  char uniqueId[5];
  char name[17];
  uint32_t pluginType;
  MixedValue detailsMinusInfo;  // the two records' addresses, subtracted
  const char* description;
  uint32_t paramCount;
  CHostParameter parameters[9];
  // The failure answers, compared on the C side with C's own constants.
  int unknownIndexAnswersFailure;  // codes 5, 6, 15 for the index paramCount
  int nullHandleReadoutAnswersAllBits;
  int nullViewportCreateAnswersAllBits;
  int nullHandleReadAnswersFailure;
} CHostView;

// Fills `view` through plugMain, and closes the library again.
void CHostDescribe(CHostView* view);

#if defined(__cplusplus)
}
#endif
