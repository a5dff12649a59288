// Check group "gl-state": around every instance call the host's GL state
// stays as it was, apart from the resting state that create, frame and
// destroy may leave, and GL reports no error.
#include <cstdio>

#include "commands/validate/GLHarness.h"
#include "commands/validate/PluginCalls.h"

namespace {

// One queried piece of state. The label is used in failure messages, and the values are compared
// as a whole vector. Doubles hold both the integer and the float answers.
struct StateItem {
  std::string name;
  std::vector<double> values;
};
using StateSnapshot = std::vector<StateItem>;

// Parallel to capabilityNames: entry i of each array goes together, and Capture counts only this
// array. An entry added to one array needs its name at the same index in the other.
const GLenum capabilities[] = {
    GL_BLEND,  GL_DEPTH_TEST,          GL_CULL_FACE,  GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_DITHER, GL_POLYGON_OFFSET_FILL, GL_ALPHA_TEST, GL_LIGHTING};
const char* const capabilityNames[] = {
    "GL_BLEND",  "GL_DEPTH_TEST",          "GL_CULL_FACE",  "GL_SCISSOR_TEST", "GL_STENCIL_TEST",
    "GL_DITHER", "GL_POLYGON_OFFSET_FILL", "GL_ALPHA_TEST", "GL_LIGHTING"};

// count says how many of the values glGetIntegerv writes are kept. Capture's buffer has four
// slots, so count must not exceed 4.
struct IntegerQuery {
  GLenum name;
  const char* label;
  int count;
};
// The order of this table fixes where each item sits in a snapshot. Compare pairs before and after
// by index, so both snapshots must come from Capture.
const IntegerQuery integerQueries[] = {
    {GL_CURRENT_PROGRAM, "GL_CURRENT_PROGRAM", 1},
    {GL_ACTIVE_TEXTURE, "GL_ACTIVE_TEXTURE", 1},
    {GL_CLIENT_ACTIVE_TEXTURE, "GL_CLIENT_ACTIVE_TEXTURE", 1},
    {GL_DRAW_FRAMEBUFFER_BINDING, "GL_DRAW_FRAMEBUFFER_BINDING", 1},
    {GL_READ_FRAMEBUFFER_BINDING, "GL_READ_FRAMEBUFFER_BINDING", 1},
    {GL_RENDERBUFFER_BINDING, "GL_RENDERBUFFER_BINDING", 1},
    {GL_ARRAY_BUFFER_BINDING, "GL_ARRAY_BUFFER_BINDING", 1},
    {GL_ELEMENT_ARRAY_BUFFER_BINDING, "GL_ELEMENT_ARRAY_BUFFER_BINDING", 1},
    {GL_PIXEL_UNPACK_BUFFER_BINDING, "GL_PIXEL_UNPACK_BUFFER_BINDING", 1},
    {GL_VIEWPORT, "GL_VIEWPORT", 4},
    {GL_SCISSOR_BOX, "GL_SCISSOR_BOX", 4},
    {GL_BLEND_SRC_RGB, "GL_BLEND_SRC_RGB", 1},
    {GL_BLEND_DST_RGB, "GL_BLEND_DST_RGB", 1},
    {GL_BLEND_SRC_ALPHA, "GL_BLEND_SRC_ALPHA", 1},
    {GL_BLEND_DST_ALPHA, "GL_BLEND_DST_ALPHA", 1},
    {GL_BLEND_EQUATION_RGB, "GL_BLEND_EQUATION_RGB", 1},
    {GL_DEPTH_FUNC, "GL_DEPTH_FUNC", 1},
    {GL_DEPTH_WRITEMASK, "GL_DEPTH_WRITEMASK", 1},
    {GL_CULL_FACE_MODE, "GL_CULL_FACE_MODE", 1},
    {GL_FRONT_FACE, "GL_FRONT_FACE", 1},
    {GL_POLYGON_MODE, "GL_POLYGON_MODE", 2},
    {GL_COLOR_WRITEMASK, "GL_COLOR_WRITEMASK", 4},
    {GL_MATRIX_MODE, "GL_MATRIX_MODE", 1},
    {GL_SHADE_MODEL, "GL_SHADE_MODEL", 1},
    {GL_UNPACK_ALIGNMENT, "GL_UNPACK_ALIGNMENT", 1},
    {GL_UNPACK_ROW_LENGTH, "GL_UNPACK_ROW_LENGTH", 1},
    {GL_UNPACK_SKIP_ROWS, "GL_UNPACK_SKIP_ROWS", 1},
    {GL_PACK_ALIGNMENT, "GL_PACK_ALIGNMENT", 1},
    {GL_PACK_ROW_LENGTH, "GL_PACK_ROW_LENGTH", 1},
    {GL_DRAW_BUFFER, "GL_DRAW_BUFFER", 1},
    {GL_READ_BUFFER, "GL_READ_BUFFER", 1},
};

// Units 0 to 3: the units whose bindings Capture records and on which HostState binds its
// textures.
constexpr int textureUnits = 4;

// Builds a flat list in a fixed order: capabilities, integer queries, the two colours, the two
// matrices, then three items per texture unit. Every call yields the same names in the same
// positions, which is what lets Compare match items by index alone.
StateSnapshot Capture(GLHarness& gl) {
  StateSnapshot state;
  for (std::size_t i = 0; i < sizeof capabilities / sizeof capabilities[0]; ++i) {
    state.push_back({capabilityNames[i], {static_cast<double>(glIsEnabled(capabilities[i]))}});
  }
  for (const IntegerQuery& query : integerQueries) {
    // Zeroed, so a query the driver rejects records zeros instead of stack contents.
    GLint values[4] = {0, 0, 0, 0};
    glGetIntegerv(query.name, values);
    StateItem item{query.label, {}};
    for (int i = 0; i < query.count; ++i) item.values.push_back(values[i]);
    state.push_back(item);
  }
  GLfloat colour[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
  state.push_back({"GL_COLOR_CLEAR_VALUE", {colour[0], colour[1], colour[2], colour[3]}});
  glGetFloatv(GL_BLEND_COLOR, colour);
  state.push_back({"GL_BLEND_COLOR", {colour[0], colour[1], colour[2], colour[3]}});
  const GLenum matrices[] = {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX};
  const char* const matrixNames[] = {"GL_MODELVIEW_MATRIX", "GL_PROJECTION_MATRIX"};
  // Each query reads the top of its own matrix stack whatever the matrix mode is, so Apply leaving
  // GL_TEXTURE current does not affect these reads.
  for (int m = 0; m < 2; ++m) {
    GLfloat values[16];
    glGetFloatv(matrices[m], values);
    state.push_back({matrixNames[m], std::vector<double>(values, values + 16)});
  }
  // Per-unit bindings, read without disturbing the active unit for long.
  GLint active = 0;
  // The loop below switches units. The host's active unit is saved here and put back at the end,
  // so capturing does not itself change the state being compared.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  for (int unit = 0; unit < textureUnits; ++unit) {
    gl.gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    state.push_back({"GL_TEXTURE_BINDING_2D on unit " + std::to_string(unit), {double(binding)}});
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &binding);
    state.push_back(
        {"GL_TEXTURE_BINDING_CUBE_MAP on unit " + std::to_string(unit), {double(binding)}});
    // In fixed-function GL, GL_TEXTURE_2D enablement is kept per unit, so it is read while each
    // unit is active.
    state.push_back({"GL_TEXTURE_2D enabled on unit " + std::to_string(unit),
                     {double(glIsEnabled(GL_TEXTURE_2D))}});
  }
  // Restores the unit saved above. Without this, the before snapshot would leave unit 3 active for
  // the call under test instead of the host's unit 2.
  gl.gl.ActiveTexture(static_cast<GLenum>(active));
  return state;
}

// A program, textures on several units, a framebuffer and state far from
// the defaults, as a busy host would leave them.
struct HostState {
  // Objects made once by Make and bound again by Apply before every checked call.
  GLuint program = 0;
  GLuint textures[textureUnits] = {};
  GLuint buffer = 0;
  GLHarness::Target target;

  // Links a minimal program and creates one 4x4 texture per unit. It makes an array buffer only if
  // GenBuffers was loaded, and a guarded target. The shaders are deleted after linking; they stay
  // alive while attached to the program.
  void Make(GLHarness& gl) {
    const char* vertex = "void main() { gl_Position = gl_Vertex; }";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }";
    program = gl.gl.CreateProgram();
    const GLuint shaders[2] = {gl.gl.CreateShader(GL_VERTEX_SHADER),
                               gl.gl.CreateShader(GL_FRAGMENT_SHADER)};
    gl.gl.ShaderSource(shaders[0], 1, &vertex, nullptr);
    gl.gl.ShaderSource(shaders[1], 1, &fragment, nullptr);
    for (const GLuint shader : shaders) {
      gl.gl.CompileShader(shader);
      gl.gl.AttachShader(program, shader);
    }
    gl.gl.LinkProgram(program);
    for (const GLuint shader : shaders) gl.gl.DeleteShader(shader);
    for (GLuint& texture : textures) texture = gl.MakeTexture(4, 4, 0xFF0000FFu);
    // buffer stays 0 without GenBuffers, and Apply then skips binding it.
    if (gl.gl.GenBuffers != nullptr) {
      gl.gl.GenBuffers(1, &buffer);
      gl.gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
      gl.gl.BufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
      gl.gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    }
    target = gl.MakeTarget(48, 40, 4);
  }

  // Sets each recorded item to a value far from its default. A plug-in that resets state to
  // defaults, instead of restoring what it found, then shows up as a change. Apply runs before
  // every checked call, so each call starts from the same state whatever the previous call left.
  void Apply(GLHarness& gl) const {
    gl.BindTarget(target);
    gl.gl.UseProgram(program);
    // Binding from unit 3 down to unit 0 puts textures[0] on unit 0. Unbinding it there is
    // therefore a visible change that Resting treats specially.
    for (int unit = textureUnits - 1; unit >= 0; --unit) {
      gl.gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    // Unit 2 is left active rather than unit 0. A plug-in that leaves GL_TEXTURE0 active produces
    // a resting-state change instead of going unnoticed.
    gl.gl.ActiveTexture(GL_TEXTURE2);
    if (buffer != 0) gl.gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    // 30 x 20 matches the size CheckPreserved gives to creation and to the resize record.
    glViewport(5, 6, 30, 20);
    glScissor(4, 3, 40, 30);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // If an entry point is missing, that state is simply not set. It is still captured and must
    // come back equal.
    if (gl.gl.BlendFuncSeparate != nullptr) {
      gl.gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    }
    if (gl.BlendColor != nullptr) gl.BlendColor(0.25f, 0.5f, 0.75f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glShadeModel(GL_FLAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Leaving the texture matrix mode current catches a plug-in that assumes GL_MODELVIEW and does
    // not restore the mode.
    glMatrixMode(GL_TEXTURE);
  }
};

// The resting state: no program current, texture unit 0 active and no 2D
// texture bound on it. An instance call that has the host's context may
// leave any of these, whatever they were before.
bool Resting(const StateItem& after) {
  // Judged on the after value only. For example, GL_ACTIVE_TEXTURE going from GL_TEXTURE2 to
  // GL_TEXTURE0 is resting, but going to GL_TEXTURE1 is not. Every other item is never resting.
  if (after.name == "GL_CURRENT_PROGRAM") return after.values[0] == 0;
  if (after.name == "GL_ACTIVE_TEXTURE") return after.values[0] == GL_TEXTURE0;
  if (after.name == "GL_TEXTURE_BINDING_2D on unit 0") return after.values[0] == 0;
  return false;
}

// Which calls the host makes with its context current for the plug-in's
// GL work: creation, frames and destruction.
enum class CallKind { WithContext, Other };

// Formats with %g, space separated, and adds parentheses only for several values. For example, {0,
// 0, 30, 20} gives "(0 0 30 20)" and {1} gives "1".
std::string Values(const std::vector<double>& values) {
  std::string text;
  for (const double value : values) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%g", text.empty() ? "" : " ", value);
    text += number;
  }
  return values.size() > 1 ? "(" + text + ")" : text;
}

// Reports one message per changed item. A resting change is accepted silently for create, frame
// and destroy and only warned about for other calls. Any other change fails.
void Compare(CheckContext& context, const std::string& call, const StateSnapshot& before,
             const StateSnapshot& after, CallKind kind) {
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i].values == after[i].values) continue;
    const std::string change = call + " changes " + before[i].name + " from " +
                               Values(before[i].values) + " to " + Values(after[i].values);
    if (Resting(after[i])) {
      // Calls that do no GL work have no reason to touch it; hosts rarely
      // care, so it is worth a warning only.
      if (kind == CallKind::Other) {
        context.Warn(change + " (the resting state, allowed after create, frame and destroy)");
      }
      continue;
    }
    context.Fail(change);
  }
}

// Builds the host state and an input texture, then wraps each instance call in around. Create,
// attach, three frames, resize, parameter calls, another frame, detach and destroy are repeated
// for a number of rounds.
void CheckPreserved(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  HostState host;
  host.Make(gl);
  const GLuint input = gl.MakeTexture(16, 16, 0xFF336699u);
  const std::uint32_t count = ParamCount(context, plugin);
  // Drains errors left by the setup above, so they are not charged to the validator's first state
  // setting.
  gl.TakeErrors();

  void* instance = nullptr;
  const ViewportRecord viewport{0, 0, 30, 20};
  // Errors raised by Apply are the validator's own. Errors are taken right after body and before
  // the second Capture, so those reported against the call come from the call.
  const auto around = [&](const std::string& call, CallKind kind, auto&& body) {
    host.Apply(gl);
    for (const std::string& error : gl.TakeErrors()) {
      context.Fail("the validator's own state setting: " + error);
    }
    const StateSnapshot before = Capture(gl);
    body();
    const auto errors = gl.TakeErrors();
    const StateSnapshot after = Capture(gl);
    Compare(context, call, before, after, kind);
    for (const std::string& error : errors) context.Fail(call + ": " + error);
  };

  // Integer division: levels 1 and 2 give 1 round, 3 to 5 give 2 rounds, and 6 gives 3.
  const int rounds = 1 + context.Level() / 3;
  for (int round = 0; round < rounds && !context.Failed(); ++round) {
    around("code 18 (create)", CallKind::WithContext,
           [&] { instance = CreateInstance(context, plugin, viewport.width, viewport.height); });
    // A null handle ends the whole check at once, skipping the remaining calls and rounds.
    if (instance == nullptr) return;
    around("code 21 (attach)", CallKind::Other,
           [&] { plugin.Call(HostCall::ContextAttach, 0, instance); });
    for (int frame = 0; frame < 3; ++frame) {
      around("code 17 (frame)", CallKind::WithContext, [&] {
        FrameInput record(input, 16, 16);
        const std::uint32_t answer =
            plugin.Call32(HostCall::FrameRender, record.Record(), instance);
        if (answer != ResultSuccess) context.Fail("code 17 answers " + Hex(answer));
      });
    }
    around("code 23 (resize)", CallKind::Other,
           [&] { plugin.Call(HostCall::ViewportResize, MixedFromPointer(&viewport), instance); });
    around("codes 8, 9 and 7 (parameters)", CallKind::Other, [&] {
      for (std::uint32_t index = 0; index < count; ++index) {
        // Text parameters are skipped, because the record carries a number. Each numeric one is
        // written 0.75, then read and its readout queried.
        if (plugin.Call32(HostCall::ParamTypeQuery, index) == ParamTypeText) continue;
        ParamWriteRecord record{index, {0.75f}};
        plugin.Call(HostCall::ParamWrite, MixedFromPointer(&record), instance);
        plugin.Call(HostCall::ParamRead, index, instance);
        plugin.Call(HostCall::ParamReadoutQuery, index, instance);
      }
    });
    // Unlike the earlier frames, this frame's answer is not checked; only state and errors are.
    around("code 17 (frame after parameter changes)", CallKind::WithContext, [&] {
      FrameInput record(input, 16, 16);
      plugin.Call(HostCall::FrameRender, record.Record(), instance);
    });
    around("code 22 (detach)", CallKind::Other,
           [&] { plugin.Call(HostCall::ContextDetach, 0, instance); });
    around("code 19 (destroy)", CallKind::WithContext,
           [&] { DestroyInstance(context, plugin, instance); });
  }
  // Leaves the harness in its clean drawing state once every round is done.
  gl.PlainState();
  plugin.Call(HostCall::LibraryClose);
  // Without debug output, TakeErrors reports only what glGetError drains.
  if (!gl.hasDebugOutput) context.Warn("the driver offers no debug output; glGetError only");
}

}  // namespace

// The flag is true and the function sits in the last slot because it takes a GLHarness. The
// library checks, which take none, pass false and use the slot before.
void AddGLStateChecks(std::vector<Check>& checks) {
  checks.push_back({"gl-state-preserved", "gl-state",
                    "Instance calls leave the host's GL state as they found it, apart from the "
                    "resting state the standard allows, and raise no GL error.",
                    "checking GL state around every instance call", 1, true, nullptr,
                    CheckPreserved});
}
