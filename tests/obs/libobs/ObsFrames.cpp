/*
 * Draws OBS sources into an offscreen texture inside OBS's graphics context and copies that
 * texture back to memory through a staging surface. FrameReader owns the texrender and the stage
 * surface. Read resets the texture, draws the source onto transparent black with ONE/ZERO
 * blending, stages the result and copies it out row by row. DrawSource, DrawSourceHdr and
 * StateChangedByDrawing each build a reader of the source's size, either 8-bit sRGB or 32-bit
 * float Rec. 709 extended. CaptureGraphicsState and CompareGraphicsState take snapshots of libobs
 * and GL blend state around one draw and name what differs.
 */
#include "ObsFrames.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <graphics/matrix4.h>
#include <graphics/vec4.h>

#include <cstring>
#include <sstream>

FrameReader::FrameReader(std::uint32_t width, std::uint32_t height, gs_color_format format,
                         gs_color_space space)
    : width(width), height(height), space(space) {
  // Both objects are made inside the graphics context. If either fails it stays null, and Read
  // then returns false without drawing.
  obs_enter_graphics();
  render = gs_texrender_create(format, GS_ZS_NONE);
  stage = gs_stagesurface_create(width, height, format);
  obs_leave_graphics();
}

FrameReader::~FrameReader() {
  obs_enter_graphics();
  gs_stagesurface_destroy(stage);
  gs_texrender_destroy(render);
  obs_leave_graphics();
}

bool FrameReader::Read(obs_source_t* source, std::uint8_t* pixels, std::size_t bytesPerPixel,
                       std::string* stateChange) {
  if (!render || !stage) return false;
  bool read = false;
  obs_enter_graphics();
  // Resetting lets the same texrender be begun again on each Read, so one reader can serve any
  // number of frames.
  gs_texrender_reset(render);
  if (gs_texrender_begin_with_color_space(render, width, height, space)) {
    vec4 clear;
    vec4_zero(&clear);
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    // Puts the origin at the top left in pixels, so the staged rows come out top to bottom.
    gs_ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    gs_blend_state_push();
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
    if (stateChange) {
      // A state no one leaves behind by chance.
      gs_blend_function_separate(GS_BLEND_ONE, GS_BLEND_ZERO, GS_BLEND_DSTALPHA,
                                 GS_BLEND_INVSRCCOLOR);
      gs_matrix_push();
      gs_matrix_translate3f(0.25f, 0.5f, 0.0f);
      // The sRGB flag is flipped from whatever it was and restored afterwards. A filter that sets
      // a fixed value instead of restoring the one it found then shows up as a change.
      const bool srgb = gs_framebuffer_srgb_enabled();
      gs_enable_framebuffer_srgb(!srgb);
      // Captured after all the unusual state is set, so the comparison sees only what the source's
      // own drawing changed.
      const GraphicsState before = CaptureGraphicsState();
      obs_source_video_render(source);
      *stateChange = CompareGraphicsState(before, CaptureGraphicsState());
      gs_enable_framebuffer_srgb(srgb);
      gs_matrix_pop();
    } else {
      obs_source_video_render(source);
    }
    gs_blend_state_pop();
    gs_texrender_end(render);
    // Copies the rendered texture into the stage surface, which is mapped for reading next.
    gs_stage_texture(stage, gs_texrender_get_texture(render));
    std::uint8_t* data = nullptr;
    std::uint32_t lineSize = 0;
    if (gs_stagesurface_map(stage, &data, &lineSize)) {
      // The mapped pitch can be wider than a packed row, so each row is copied on its own. For
      // example, width 96 at 4 bytes per pixel copies 384 bytes per row, whatever lineSize is.
      const std::size_t rowBytes = width * bytesPerPixel;
      for (std::uint32_t y = 0; y < height; ++y) {
        std::memcpy(pixels + y * rowBytes, data + std::size_t(y) * lineSize, rowBytes);
      }
      gs_stagesurface_unmap(stage);
      read = true;
    }
  }
  obs_leave_graphics();
  return read;
}

Picture DrawSource(obs_source_t* source) {
  Picture picture{int(obs_source_get_width(source)), int(obs_source_get_height(source)), {}};
  // A source with no size yet gives an empty Picture, and so does a failed read.
  if (picture.width == 0 || picture.height == 0) return {};
  picture.rgba.resize(std::size_t(picture.width) * picture.height * 4);
  FrameReader reader(picture.width, picture.height, GS_RGBA, GS_CS_SRGB);
  if (!reader.Read(source, picture.rgba.data(), 4)) return {};
  return picture;
}

std::vector<float> DrawSourceHdr(obs_source_t* source) {
  const std::uint32_t width = obs_source_get_width(source);
  const std::uint32_t height = obs_source_get_height(source);
  std::vector<float> pixels(std::size_t(width) * height * 4);
  FrameReader reader(width, height, GS_RGBA32F, GS_CS_709_EXTENDED);
  // A zero-size source gives empty pixels and so an empty result, even though the reader was
  // already built.
  if (pixels.empty() ||
      !reader.Read(source, reinterpret_cast<std::uint8_t*>(pixels.data()), 4 * sizeof(float))) {
    return {};
  }
  return pixels;
}

std::string StateChangedByDrawing(obs_source_t* source) {
  const std::uint32_t width = obs_source_get_width(source);
  const std::uint32_t height = obs_source_get_height(source);
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
  // This text stays unless Read gets as far as drawing, so a zero-size source or a failed begin
  // makes callers that expect an empty string fail.
  std::string change = "the source was not drawn";
  FrameReader reader(width, height, GS_RGBA, GS_CS_SRGB);
  if (!pixels.empty()) reader.Read(source, pixels.data(), 4, &change);
  return change;
}

GraphicsState CaptureGraphicsState() {
  GraphicsState state{};
  state.renderTarget = gs_get_render_target();
  state.zstencil = gs_get_zstencil_target();
  gs_get_viewport(&state.viewport);
  state.space = gs_get_color_space();
  state.framebufferSrgb = gs_framebuffer_srgb_enabled();
  state.linearSrgb = gs_get_linear_srgb();
  state.cull = gs_get_cull_mode();
  state.effect = gs_get_effect();
  gs_matrix_get(&state.matrix);
  const GLenum blendQueries[] = {GL_BLEND_SRC_RGB,      GL_BLEND_DST_RGB,
                                 GL_BLEND_SRC_ALPHA,    GL_BLEND_DST_ALPHA,
                                 GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
  // Six GL queries fill blend[0] to blend[5], and blend[6] records whether blending is enabled at
  // all.
  for (int i = 0; i < 6; ++i) glGetIntegerv(blendQueries[i], &state.blend[i]);
  state.blend[6] = glIsEnabled(GL_BLEND);
  return state;
}

std::string CompareGraphicsState(const GraphicsState& before, const GraphicsState& after) {
  std::ostringstream changes;
  if (before.renderTarget != after.renderTarget) changes << " render target;";
  if (before.zstencil != after.zstencil) changes << " depth-stencil target;";
  // Viewport, matrix and blend are compared as raw bytes, and only the viewport's new value is
  // printed.
  if (std::memcmp(&before.viewport, &after.viewport, sizeof before.viewport) != 0) {
    changes << " viewport " << after.viewport.x << "," << after.viewport.y << " "
            << after.viewport.cx << "x" << after.viewport.cy << ";";
  }
  if (before.space != after.space) changes << " colour space;";
  if (before.framebufferSrgb != after.framebufferSrgb) changes << " sRGB writes;";
  if (before.linearSrgb != after.linearSrgb) changes << " linear sRGB;";
  if (before.cull != after.cull) changes << " cull mode;";
  if (before.effect != after.effect) changes << " current effect;";
  if (std::memcmp(&before.matrix, &after.matrix, sizeof before.matrix) != 0) changes << " matrix;";
  if (std::memcmp(before.blend, after.blend, sizeof before.blend) != 0) changes << " blending;";
  // Each difference appends its name and a semicolon, so two equal states give an empty string.
  return changes.str();
}
