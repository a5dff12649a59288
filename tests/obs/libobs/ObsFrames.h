#pragma once

#include <graphics/matrix4.h>
#include <obs.h>

#include <string>
#include <vector>

#include "Pictures.h"

// Drawing sources from the test's thread inside OBS's graphics context, and
// reading the result back exactly (gs_texrender, then gs_stage_texture).

// `source` with its filters, into an RGBA8 texture of the source's size,
// replacing what is there (blend ONE/ZERO): what the filter chain draws,
// premultiplied, as 8-bit values.
Picture DrawSource(obs_source_t* source);

// The same into a 32-bit float texture in Rec. 709 extended space, as OBS
// draws for an HDR canvas: four floats per pixel.
std::vector<float> DrawSourceHdr(obs_source_t* source);

// What of OBS's graphics state a filter could leave changed, with the GL
// blend state behind libobs's.
struct GraphicsState {
  gs_texture_t* renderTarget;
  gs_zstencil_t* zstencil;
  gs_rect viewport;
  gs_color_space space;
  bool framebufferSrgb;
  bool linearSrgb;
  gs_cull_mode cull;
  gs_effect_t* effect;
  matrix4 matrix;
  int blend[7];
};
GraphicsState CaptureGraphicsState();
// Empty when equal, else what differs.
std::string CompareGraphicsState(const GraphicsState& before, const GraphicsState& after);

// Draws `source` into an RGBA8 texture as DrawSource does, around a state
// the test sets up first (a blend function, a matrix, sRGB writes) that no
// one would leave behind by chance, and answers what the drawing of the
// source changed of it; empty when nothing.
std::string StateChangedByDrawing(obs_source_t* source);
