/*
 * Checks, through a recording layer over real GL, the exact sequence of GL calls the colour-wave
 * plug-in makes at instance creation, for a frame with and without an input, at destruction, and
 * in FFGLShader builds that fail. Record switches recording on around an action and returns the
 * log; expected logs are built with Entry and Answered and compared row by row with
 * ExpectSameCalls. Names GL hands out, the program, shaders and uniform locations, are read back
 * from the recording or asked of GL so the expected entries can carry them.
 */
#include <gtest/gtest.h>

#include <colourwave/GLSL.h>

#include <cstring>
#include <string>
#include <vector>

#include "ColourWaveReference.h"
#include "GLTestContext.h"
#include "RecordingGL.h"
#include "host/PlugMain.h"
#include "shader/FFGLShader.h"
#include <ffgl/HostCall.h>

namespace {

using recording::Answered;
using recording::Entry;
using Log = std::vector<std::string>;

// Standard GL enum values as numbers for the expected entries: vertex and fragment shader types,
// compile and link status, texture unit 0, the 2D target, quads and the viewport query.
constexpr unsigned vertexType = 0x8B31, fragmentType = 0x8B30, compileStatus = 0x8B81,
                   linkStatus = 0x8B82, texture0 = 0x84C0, texture2D = 0x0DE1, quads = 7,
                   viewportName = 0x0BA2;
// In the order the plug-in looks them up at set-up; the frame test refers to them by these
// indices, 0 being the sampler and 7 the resolution.
constexpr const char* uniformNames[] = {"inputTexture", "paramV1", "paramV2", "paramV3",
                                        "param1",       "mode",    "time",    "resolution"};

unsigned Length(const char* text) { return static_cast<unsigned>(std::strlen(text)); }

// The calls of one plugMain call (or of anything else), recorded on the
// real GL underneath.
template <typename Action>
Log Record(Action action) {
  // Cleared first so the log holds only this action's calls; recording is off again before
  // returning so the test's own GL calls stay out of it.
  recording::log.clear();
  recording::enabled = true;
  action();
  recording::enabled = false;
  return recording::log;
}

// The answer a recorded call gave, after its " = ".
unsigned AnswerOf(const std::string& entry) {
  // The last " = " is taken, so "glCreateProgram = 3" gives 3; an entry without one gives 0.
  const std::size_t at = entry.rfind(" = ");
  return at == std::string::npos ? 0u : static_cast<unsigned>(std::stoul(entry.substr(at + 3)));
}

// What a successful build of two sources calls: objects, the fragment stage,
// the vertex stage, the link.
Log BuildOf(unsigned program, unsigned vertex, unsigned fragment, unsigned vertexLength,
            unsigned fragmentLength) {
  return {Answered(program, "glCreateProgram"),
          Answered(vertex, "glCreateShader", vertexType),
          Answered(fragment, "glCreateShader", fragmentType),
          Entry("glShaderSource", fragment, 1, fragmentLength, "no lengths"),
          Entry("glCompileShader", fragment),
          Entry("glGetShaderiv", fragment, compileStatus),
          Entry("glAttachShader", program, fragment),
          Entry("glShaderSource", vertex, 1, vertexLength, "no lengths"),
          Entry("glCompileShader", vertex),
          Entry("glGetShaderiv", vertex, compileStatus),
          Entry("glAttachShader", program, vertex),
          Entry("glLinkProgram", program),
          Entry("glGetProgramiv", program, linkStatus)};
}

void ExpectSameCalls(const Log& recorded, const Log& expected) {
  // Side by side, so that a call out of place shows where.
  const std::size_t rows = std::max(recorded.size(), expected.size());
  // Runs to the longer log and prints "(none)" for the shorter, so a missing or extra call is
  // reported at its own index.
  for (std::size_t i = 0; i < rows; ++i) {
    EXPECT_EQ(i < recorded.size() ? recorded[i] : "(none)",
              i < expected.size() ? expected[i] : "(none)")
        << "call " << i;
  }
}

class CallOrder : public GLTestContext {
 protected:
  static MixedValue Call(HostCall code, MixedValue input = 0, void* instance = nullptr) {
    return plugMain(static_cast<std::uint32_t>(code), input, instance);
  }
  void TearDown() override { Call(HostCall::LibraryClose); }

  // ASSERT in a helper returns only from the helper; the calling test goes on.
  void SetParam(void* instance, std::uint32_t index, float value) {
    ParamWriteRecord write{};
    write.index = index;
    write.value.number = value;
    ASSERT_EQ(Call(HostCall::ParamWrite, MixedFromPointer(&write), instance),
              MixedValue{ResultSuccess});
  }

  // The location GL gives the program for each uniform, asked directly.
  std::vector<GLint> LocationsIn(GLuint program) {
    std::vector<GLint> locations;
    for (const char* name : uniformNames) {
      locations.push_back(GL().GetUniformLocation(program, name));
    }
    return locations;
  }
};

TEST_F(CallOrder, SetupFrameFrameWithoutInputAndReleaseCallGLInTheirOrder) {
  // Set-up: the clock, the build, the lookups, the sampler, no program.
  ViewportRecord viewport{0, 0, 8, 8};
  // The recorder's counter; adding 250000000 below is a quarter second, so counts are nanoseconds
  // and set-up happens at 5 s.
  recording::counter = 5000000000;
  MixedValue handle = 0;
  const Log setup =
      Record([&] { handle = Call(HostCall::InstanceCreate, MixedFromPointer(&viewport)); });
  ASSERT_NE(handle, ResultFailureAllBits);
  void* instance = reinterpret_cast<void*>(handle);
  ASSERT_GE(setup.size(), 3u);
  // Entries 0 and 1 are the two clock queries, so the program and the two shaders are the answers
  // of entries 2, 3 and 4.
  const unsigned program = AnswerOf(setup[2]);
  const unsigned vertex = AnswerOf(setup[3]);
  const unsigned fragment = AnswerOf(setup[4]);
  ASSERT_TRUE(GL().IsProgram(program)) << setup[2];

  // Asked outside Record so these lookups stay out of the log; the expected lookups then carry
  // GL's real answers, -1 included.
  const std::vector<GLint> locations = LocationsIn(program);
  Log expected = {Entry("QueryPerformanceFrequency"), Entry("QueryPerformanceCounter")};
  const Log build = BuildOf(program, vertex, fragment, Length(colourwave::vertexSource),
                            Length(colourwave::fragmentSource));
  expected.insert(expected.end(), build.begin(), build.end());
  // Set-up binds the program only to look up the uniforms and point the sampler at unit 0, then
  // unbinds it.
  expected.push_back(Entry("glUseProgram", program));
  for (std::size_t i = 0; i < std::size(uniformNames); ++i) {
    expected.push_back(Answered(locations[i], "glGetUniformLocation", program, uniformNames[i]));
  }
  expected.push_back(Entry("glUniform1i", locations[0], 0));
  expected.push_back(Entry("glUseProgram", 0u));
  ExpectSameCalls(setup, expected);

  // A frame: the clock, the program, the viewport, the uniforms in their
  // order, the quad, and everything unbound again.
  const float phase = 0.125f, frequence = 0.375f, saturation = 0.625f, rgbDecal = 0.25f,
              amplitude = 0.875f, range = 0.0625f, threshold = 0.3f, speed = 0.75f,
              processAlpha = 1.5f;
  const float values[] = {speed,     phase, frequence, saturation,  rgbDecal,
                          amplitude, range, threshold, processAlpha};
  for (std::uint32_t i = 0; i < 9; ++i) SetParam(instance, i, values[i]);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  TextureRecord input{3, 2, 4, 8, texture};  // the image covers 3/4 by 1/4
  TextureRecord* inputs[] = {&input};
  const FrameRecord frame{1, inputs};
  auto target = MakeFloatTarget(8, 8);
  // The plug-in reads this 6x5 viewport back and sends it as resolution (6, 5).
  glViewport(0, 0, 6, 5);
  recording::counter += 250000000;  // a quarter second after set-up
  const Log drawn = Record([&] {
    EXPECT_EQ(Call(HostCall::FrameRender, MixedFromPointer(&frame), instance),
              MixedValue{ResultSuccess});
  });
  // The first frame after set-up: speed 0.75 gives a factor of 8, times 0.25 s, so time is 2.
  const float time = ReferenceSpeedFactor(speed) * 0.25f;
  // Image over texture size: 3 / 4 across, 2 / 8 down.
  const float tu = 0.75f, tv = 0.25f;
  expected = {Entry("QueryPerformanceCounter"), Entry("glUseProgram", program),
              Entry("glGetFloatv", viewportName)};
  // A uniform the compiler dropped keeps location -1: looked up, not set.
  const auto set = [&](int which, std::string call) {
    expected.push_back(locations[which] < 0 ? Answered(locations[which], "glGetUniformLocation",
                                                       program, uniformNames[which])
                                            : std::move(call));
  };
  set(0, Entry("glUniform1i", locations[0], 0));
  set(7, Entry("glUniform2f", locations[7], 6.0f, 5.0f));
  set(1, Entry("glUniform2f", locations[1], phase, frequence));
  set(2, Entry("glUniform2f", locations[2], saturation, rgbDecal));
  set(3, Entry("glUniform2f", locations[3], amplitude, range));
  set(4, Entry("glUniform1f", locations[4], threshold));
  set(6, Entry("glUniform1f", locations[6], time));
  set(5, Entry("glUniform1i", locations[5], ReferenceMode(processAlpha)));
  // Corners bottom-left, top-left, top-right, bottom-right, each with texture coordinates that
  // stop at tu and tv so only the image is sampled.
  const Log quad = {Entry("glActiveTexture", texture0),
                    Entry("glBindTexture", texture2D, texture),
                    Entry("glBegin", quads),
                    Entry("glMultiTexCoord2f", texture0, 0.0f, 0.0f),
                    Entry("glVertex2f", -1.0f, -1.0f),
                    Entry("glMultiTexCoord2f", texture0, 0.0f, tv),
                    Entry("glVertex2f", -1.0f, 1.0f),
                    Entry("glMultiTexCoord2f", texture0, tu, tv),
                    Entry("glVertex2f", 1.0f, 1.0f),
                    Entry("glMultiTexCoord2f", texture0, tu, 0.0f),
                    Entry("glVertex2f", 1.0f, -1.0f),
                    Entry("glEnd"),
                    Entry("glBindTexture", texture2D, 0u),
                    Entry("glUseProgram", 0u)};
  expected.insert(expected.end(), quad.begin(), quad.end());
  ExpectSameCalls(drawn, expected);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Without an input only the clock moves.
  const FrameRecord noInput{0, nullptr};
  // Refused for lack of an input, yet the counter is still read: the clock advances before the
  // input is checked and no GL call follows.
  const Log refused = Record([&] {
    EXPECT_EQ(Call(HostCall::FrameRender, MixedFromPointer(&noInput), instance),
              MixedValue{ResultFailure});
  });
  ExpectSameCalls(refused, {Entry("QueryPerformanceCounter")});

  // Destruction: the fragment shader, the vertex shader, then the program.
  const Log released = Record([&] { Call(HostCall::InstanceDestroy, 0, instance); });
  ExpectSameCalls(released, {Entry("glDeleteShader", fragment), Entry("glDeleteShader", vertex),
                             Entry("glDeleteProgram", program)});
  glDeleteTextures(1, &texture);
}

TEST_F(CallOrder, BuildsThatFailCallGLInTheirOrder) {
  // Minimal sources that compile, so each case fails only where it passes bad.
  const char* good[] = {"void main() { gl_Position = gl_Vertex; }",
                        "void main() { gl_FragColor = vec4(1.0); }"};
  const char* bad = "not glsl";
  struct Case {
    const char* what;
    const char* vertex;
    const char* fragment;
  };
  // In "both empty" the vertex source is empty and the fragment null; neither stage gets calls and
  // nothing is linked.
  const Case cases[] = {{"fragment fails", good[0], bad},
                        {"vertex fails", bad, good[1]},
                        {"both fail", bad, bad},
                        {"both empty", "", nullptr}};
  for (const Case& c : cases) {
    FFGLShader shader;
    testing::internal::CaptureStdout();
    const Log recorded = Record([&] { shader.BuildProgram(c.vertex, c.fragment); });
    testing::internal::GetCapturedStdout();
    // Names read back after the build, whether or not it succeeded, for the expected entries.
    const unsigned p = shader.Program(), v = shader.VertexShader(), f = shader.FragmentShader();

    Log expected = {Answered(p, "glCreateProgram"), Answered(v, "glCreateShader", vertexType),
                    Answered(f, "glCreateShader", fragmentType)};
    // One stage: source, compile, status; then attach, or read the log.
    bool attached = false;
    const auto stage = [&](unsigned shaderName, const char* source) {
      // A null or empty source costs no GL call beyond the object created for it.
      if (source == nullptr || source[0] == '\0') return;
      expected.push_back(Entry("glShaderSource", shaderName, 1, Length(source), "no lengths"));
      expected.push_back(Entry("glCompileShader", shaderName));
      expected.push_back(Entry("glGetShaderiv", shaderName, compileStatus));
      // bad is matched by pointer; a failed compile reads the info log, with 1023 as the length
      // argument, instead of attaching.
      if (source == bad) {
        expected.push_back(Entry("glGetShaderInfoLog", shaderName, 1023));
      } else {
        expected.push_back(Entry("glAttachShader", p, shaderName));
        attached = true;
      }
    };
    stage(f, c.fragment);
    stage(v, c.vertex);
    // The link happens once any stage attached, so "fragment fails" and "vertex fails" still link
    // the other stage while "both fail" skips it.
    if (attached) {
      expected.push_back(Entry("glLinkProgram", p));
      expected.push_back(Entry("glGetProgramiv", p, linkStatus));
    }
    SCOPED_TRACE(c.what);
    ExpectSameCalls(recorded, expected);
    // Deleted each round so every case starts from objects of its own.
    shader.DeleteObjects();
  }
}

}  // namespace
