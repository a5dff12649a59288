#include "effect/ColourWaveSources.h"

#include <colourwave/GLSL.h>

// Constant data: nothing to construct at load, nothing to free at unload.
const char* const colourWaveVertexSource = colourwave::vertexSource;
const char* const colourWaveFragmentSource = colourwave::fragmentSource;
