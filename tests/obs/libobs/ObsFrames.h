#pragma once

#include <graphics/matrix4.h>
#include <obs.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Pictures.h"

// Drawing sources from the test's thread inside OBS's graphics context, and
// reading the result back exactly (gs_texrender, then gs_stage_texture).

// A texture of one size and format that sources are drawn into, replacing
// what is there (blend ONE/ZERO onto transparent black), and a staging
// surface to read it back from; kept for as many frames as wanted.
class FrameReader {
 public:
  FrameReader(std::uint32_t width, std::uint32_t height, gs_color_format format,
              gs_color_space space);
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // Draws `source` with its filters and copies the texture into `pixels`,
  // rows top to bottom, `bytesPerPixel` each. False when OBS could not. With
  // `stateChange`, also answers what the drawing of the source changed of a
  // graphics state that no one would leave behind by chance (empty: nothing).
  bool Read(obs_source_t* source, std::uint8_t* pixels, std::size_t bytesPerPixel,
            std::string* stateChange = nullptr);

 private:
  std::uint32_t width;
  std::uint32_t height;
  gs_color_space space;
  gs_texrender_t* render = nullptr;
  gs_stagesurf_t* stage = nullptr;
};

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

// Draws `source` as DrawSource does and answers what the drawing changed of
// OBS's graphics state; empty when nothing.
std::string StateChangedByDrawing(obs_source_t* source);
