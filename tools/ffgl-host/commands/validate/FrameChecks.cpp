// Check group "frames": broken frame records and odd image sizes; no crash,
// no GL error, and the picture covers the viewport and nothing else.
#include <algorithm>

#include "commands/validate/GLHarness.h"
#include "commands/validate/PluginCalls.h"

namespace {

// Colours are packed the way the clears decode them: red in the low byte, alpha in the top byte.
constexpr std::uint32_t guardColour = 0xFF20A0E0u;
// Two different viewport fills: a pixel that still shows fillA after the first frame and fillB
// after the second was never drawn by the plug-in.
constexpr std::uint32_t fillA = 0xFF102030u;
constexpr std::uint32_t fillB = 0xFFE0D0C0u;

// Renders one frame with the viewport inside the guard band and checks the
// band, the errors and (when `mustCover`) that every viewport pixel is drawn.
struct Draw {
  // Draw only refers to the context, plug-in and harness; it owns none of them.
  CheckContext& context;
  PluginLibrary& plugin;
  GLHarness& gl;

  // The order matters. The whole target gets the guard colour, BindTarget sets the viewport, a
  // scissored clear paints only the viewport with the fill, and TakeErrors throws away errors from
  // this setup so that later errors belong to the plug-in.
  std::uint32_t Frame(void* instance, const GLHarness::Target& target, MixedValue record,
                      std::uint32_t fill, std::vector<std::uint32_t>& pixels) {
    gl.Fill(target, guardColour);
    gl.BindTarget(target);
    // Paint the viewport only, so that it differs from the band.
    glEnable(GL_SCISSOR_TEST);
    glScissor(target.guard, target.guard, target.ViewportWidth(), target.ViewportHeight());
    // Alpha is forced to 1 regardless of the top byte of `fill`.
    glClearColor(static_cast<float>(fill & 0xFF) / 255.0f,
                 static_cast<float>((fill >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((fill >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    gl.TakeErrors();
    const std::uint32_t answer = plugin.Call32(HostCall::FrameRender, record, instance);
    pixels = gl.Read(target);
    return answer;
  }

  // The first frame is judged on GL errors and on the guard band. When mustCover is set, the frame
  // must also answer ResultSuccess and a second frame is drawn with the other fill. For example, a
  // 24x16 viewport with 10 pixels left untouched reports "10 of 384 viewport pixels not drawn".
  void Check(const std::string& what, void* instance, const GLHarness::Target& target,
             MixedValue record, bool mustCover) {
    std::vector<std::uint32_t> first, second;
    const std::uint32_t answer = Frame(instance, target, record, fillA, first);
    const auto errors = gl.TakeErrors();
    for (const std::string& error : errors) context.Fail(what + ": " + error);
    const std::size_t outside = GuardPixelsChanged(target, first, guardColour);
    if (outside > 0) {
      context.Fail(what + ": " + std::to_string(outside) + " pixels drawn outside the viewport");
    }
    if (!mustCover) return;
    if (answer != ResultSuccess) return context.Fail(what + ": the frame answers " + Hex(answer));
    Frame(instance, target, record, fillB, second);
    const std::size_t undrawn = ViewportPixelsUndrawn(target, first, fillA, second, fillB);
    if (undrawn > 0) {
      context.Fail(what + ": " + std::to_string(undrawn) + " of " +
                   std::to_string(target.ViewportWidth() * target.ViewportHeight()) +
                   " viewport pixels not drawn");
    }
  }
};

// Uses one instance with a 24x16 viewport inside a 3-pixel guard band, so the target is 30x22, and
// a grey 8x8 texture as the only input.
void CheckBadRecords(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  gl.PlainState();
  GLHarness::Target target = gl.MakeTarget(24, 16, 3);
  const GLuint texture = gl.MakeTexture(8, 8, 0xFF808080u);
  gl.BindTarget(target);
  void* instance = CreateInstance(context, plugin, 24, 16);
  if (instance == nullptr) return;
  Draw draw{context, plugin, gl};

  // Each case damages exactly one field of an otherwise good frame record.
  struct Case {
    const char* what;
    void (*spoil)(FrameInput&);
  };
  const Case cases[] = {
      {"no inputs", [](FrameInput& f) { f.frame.inputCount = 0; }},
      {"a null input array", [](FrameInput& f) { f.frame.inputs = nullptr; }},
      {"a null first texture", [](FrameInput& f) { f.pointers[0] = nullptr; }},
      {"a texture name that is no texture",
       [](FrameInput& f) { f.texture.textureId = 0x7FFF0001u; }},
      {"texture name 0", [](FrameInput& f) { f.texture.textureId = 0; }},
      {"image size 0 x 0", [](FrameInput& f) { f.texture.imageWidth = f.texture.imageHeight = 0; }},
      {"texture size 0 x 0",
       [](FrameInput& f) { f.texture.textureWidth = f.texture.textureHeight = 0; }},
      {"sizes above 2^31",
       [](FrameInput& f) {
         f.texture.imageWidth = 0x80000001u;
         f.texture.textureHeight = 0xFFFFFFFFu;
       }},
      {"image larger than its texture",
       [](FrameInput& f) { f.texture.imageWidth = f.texture.imageHeight = 0xFFFFFFFFu; }},
      {"an input count of 2^32 - 1 with one texture",
       [](FrameInput& f) { f.frame.inputCount = 0xFFFFFFFFu; }},
  };
  for (const Case& test : cases) {
    // A fresh record for each case, so the damage from one case never carries into the next.
    FrameInput frame(texture, 8, 8);
    test.spoil(frame);
    // A broken record may be refused, so only GL errors and pixels outside the viewport are
    // judged, not coverage.
    draw.Check(std::string("a frame with ") + test.what, instance, target, frame.Record(), false);
  }
  // The instance still works after all that.
  FrameInput good(texture, 8, 8);
  // This time the whole viewport must be drawn, showing that the bad frames left the instance
  // usable.
  draw.Check("a good frame after bad ones", instance, target, good.Record(), true);
  DestroyInstance(context, plugin, instance);
  plugin.Call(HostCall::LibraryClose);
}

// Each size gets its own target with a 2-pixel guard, its own texture and its own instance, and
// all of them are deleted before the next size.
void CheckSizes(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  gl.PlainState();
  const int maxSize = gl.MaxTextureSize();
  struct Case {
    int viewportWidth, viewportHeight;
    std::uint32_t imageWidth, imageHeight, textureWidth, textureHeight;
  };
  const auto max = static_cast<std::uint32_t>(maxSize);
  // The cases are 1x1, odd sizes, an image smaller than its texture, and a single row and a single
  // column as long as the driver's largest texture.
  std::vector<Case> cases = {
      {1, 1, 1, 1, 1, 1},
      {641, 359, 641, 359, 641, 359},
      {64, 48, 640, 480, 1024, 512},  // an image smaller than its texture
      {33, 17, max, 1, max, 1},
      {17, 33, 1, max, 1, max},
  };
  // From level 7 up, a large viewport drawn from a 2x3 image is added.
  if (context.Level() >= 7) cases.push_back({1023, 769, 2, 3, 2, 3});
  Draw draw{context, plugin, gl};
  for (const Case& test : cases) {
    GLHarness::Target target = gl.MakeTarget(test.viewportWidth, test.viewportHeight, 2);
    const GLuint texture = gl.MakeTexture(static_cast<int>(test.textureWidth),
                                          static_cast<int>(test.textureHeight), 0xFFC08040u);
    const std::string what =
        "image " + std::to_string(test.imageWidth) + "x" + std::to_string(test.imageHeight) +
        " in texture " + std::to_string(test.textureWidth) + "x" +
        std::to_string(test.textureHeight) + ", viewport " + std::to_string(test.viewportWidth) +
        "x" + std::to_string(test.viewportHeight);
    // MakeTexture returns 0 when GL reports an error, so a texture the driver refuses becomes a
    // warning and the size is skipped rather than failed.
    if (texture == 0) {
      context.Warn(what + ": the driver refuses the texture");
      gl.DeleteTarget(target);
      continue;
    }
    gl.BindTarget(target);
    void* instance = CreateInstance(context, plugin, static_cast<std::uint32_t>(test.viewportWidth),
                                    static_cast<std::uint32_t>(test.viewportHeight));
    // A failed instance ends the whole check here, before the Pass at the end.
    if (instance == nullptr) return;
    FrameInput frame(texture, test.imageWidth, test.imageHeight);
    // FrameInput is built from the image size; the texture size is then set to what was really
    // allocated, which can be larger.
    frame.texture.textureWidth = test.textureWidth;
    frame.texture.textureHeight = test.textureHeight;
    draw.Check(what, instance, target, frame.Record(), true);
    DestroyInstance(context, plugin, instance);
    glDeleteTextures(1, &texture);
    gl.DeleteTarget(target);
  }
  plugin.Call(HostCall::LibraryClose);
  // The count includes every case, refused ones too. For example, it reads "6 sizes, …" from level
  // 7 up.
  context.Pass(std::to_string(cases.size()) + " sizes, up to GL_MAX_TEXTURE_SIZE " +
               std::to_string(maxSize));
}

}  // namespace

void AddFrameChecks(std::vector<Check>& checks) {
  // Both checks are in the group "frames", so --only frames selects each of them once the level
  // reaches it.
  checks.push_back({"frames-bad-records", "frames",
                    "Broken frame records are refused or drawn with no crash, no GL error and no "
                    "pixel outside the viewport.",
                    "rendering frames from broken records", 1, true, nullptr, CheckBadRecords});
  checks.push_back({"frames-sizes", "frames",
                    "Odd image, texture and viewport sizes, up to the driver's largest texture, "
                    "are drawn over the whole viewport and nowhere else.",
                    "rendering odd image sizes", 2, true, nullptr, CheckSizes});
}
