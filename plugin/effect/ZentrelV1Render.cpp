#include <cmath>
#include <iterator>

#include <colourwave/UniformValues.h>

#include "effect/ColourWaveSources.h"
#include "effect/ParamConversions.h"
#include "effect/ZentrelV1.h"
#include "platform/Clock.h"
#include "platform/GLLoader.h"

namespace gl = platform::gl;

namespace {

using colourwave::Uniform;

// The order a frame sets the uniforms in, the frame's own first and the
// clock before the switch. Hosts' GL traces have always shown it, so it
// stays whatever order the program declares them in; the set-up lookups
// follow the declarations.
constexpr Uniform frameOrder[] = {Uniform::inputTexture, Uniform::resolution, Uniform::paramV1,
                                  Uniform::paramV2,      Uniform::paramV3,    Uniform::param1,
                                  Uniform::time,         Uniform::mode};

// A uniform left out here would never be set.
constexpr bool SetsEveryUniformOnce() {
  if (std::size(frameOrder) != colourwave::uniformCount) return false;
  for (std::uint32_t i = 0; i < colourwave::uniformCount; ++i) {
    int times = 0;
    for (const Uniform uniform : frameOrder) times += static_cast<std::uint32_t>(uniform) == i;
    if (times != 1) return false;
  }
  return true;
}
static_assert(SetsEveryUniformOnce(), "a frame sets every uniform of the program once");

}  // namespace

std::uint32_t ZentrelV1::SetupGL(const ViewportRecord*) {
  ticksPerMillisecond = static_cast<double>(platform::PerformanceFrequency()) / 1000.0;
  startCounter = platform::PerformanceCounter();

  shader.BuildProgram(colourWaveVertexSource, colourWaveFragmentSource);
  shader.Activate();
  for (const colourwave::UniformDefinition& uniform : colourwave::uniforms) {
    Location(uniform.uniform) = shader.UniformLocation(uniform.name);
  }
  // Set even when the lookup found nothing, as the set-up sequence does: a
  // current program ignores location -1 (after a failed build no program is
  // current, and the call leaves a GL error for the host to read).
  gl::Uniform1i(Location(Uniform::inputTexture), colourwave::inputTextureUnit);
  shader.Deactivate();
  // A program that failed to build shows in its compile messages and in the
  // frames that follow, not here.
  return ResultSuccess;
}

std::uint32_t ZentrelV1::ReleaseGL() {
  shader.DeleteObjects();
  return ResultSuccess;
}

void ZentrelV1::AdvanceClock() {
  previousTime = currentTime;
  currentTime = static_cast<double>(platform::PerformanceCounter() - startCounter) /
                ticksPerMillisecond / 1000.0;
  const auto delta = static_cast<float>(currentTime - previousTime);
  const float advanced = timeAccumulator + SpeedFactor(Value(colourwave::clockParameter)) * delta;
  // One NaN or infinite Speed from the host would otherwise poison the
  // accumulator for the rest of the instance's life.
  if (std::isfinite(advanced)) timeAccumulator = advanced;
}

// A location still negative is looked up again and not set this frame.
void ZentrelV1::HandOverUniforms() {
  using colourwave::UniformType;
  const colourwave::FrameValues frame{viewportWidth, viewportHeight, timeAccumulator};
  const auto valueOf = [this](ParamIndex index) { return Value(index); };
  for (const Uniform which : frameOrder) {
    const colourwave::UniformDefinition& uniform = colourwave::UniformOf(which);
    std::int32_t& location = Location(which);
    if (location < 0) {
      location = shader.UniformLocation(uniform.name);
      continue;
    }
    const colourwave::UniformValue value = colourwave::PackUniform(uniform, valueOf, frame);
    switch (uniform.type) {
      case UniformType::Sampler2D:
      case UniformType::Int: gl::Uniform1i(location, value.whole); break;
      case UniformType::Float: gl::Uniform1f(location, value.x); break;
      case UniformType::Vec2: gl::Uniform2f(location, value.x, value.y); break;
    }
  }
}

std::uint32_t ZentrelV1::RenderFrame(const FrameRecord* frame) {
  AdvanceClock();
  if (frame == nullptr || frame->inputCount == 0 || frame->inputs == nullptr ||
      frame->inputs[0] == nullptr) {
    return ResultFailure;
  }
  const TextureRecord& texture = *frame->inputs[0];

  shader.Activate();
  GLfloat viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glGetFloatv(GL_VIEWPORT, viewport);
  viewportWidth = viewport[2];
  viewportHeight = viewport[3];

  const float tu = TextureExtent(texture.imageWidth, texture.textureWidth);
  const float tv = TextureExtent(texture.imageHeight, texture.textureHeight);

  HandOverUniforms();

  gl::ActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.textureId);
  glBegin(GL_QUADS);
  gl::MultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);
  glVertex2f(-1.0f, -1.0f);
  gl::MultiTexCoord2f(GL_TEXTURE0, 0.0f, tv);
  glVertex2f(-1.0f, 1.0f);
  gl::MultiTexCoord2f(GL_TEXTURE0, tu, tv);
  glVertex2f(1.0f, 1.0f);
  gl::MultiTexCoord2f(GL_TEXTURE0, tu, 0.0f);
  glVertex2f(1.0f, -1.0f);
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);

  shader.Deactivate();
  return ResultSuccess;
}
