/*
 * Makes and drives the GL objects a frame passes through: an input texture that the source's
 * pixels are uploaded into, padded to powers of two on request with repeated edge texels, and a
 * render target, which is one colour texture in a framebuffer. The target is read back through a
 * ring of pixel-pack buffers where the GL provides them, or straight into host memory otherwise.
 * The order for each frame is Prepare, then the drawing, then StartReadback, and later
 * FinishReadback for the oldest pending read, which is flipped to top-first rows.
 */
#include "hosting/GLTarget.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest side this GL renders into: the least of its texture,
// renderbuffer and viewport limits (a limit it does not report is no limit).
GLint LargestTargetSide() {
  // Four slots, because GL_MAX_VIEWPORT_DIMS writes two values (width and height) into the last
  // two; a query the GL does not answer leaves its slot at 0.
  GLint limits[4] = {};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits[0]);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limits[1]);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, &limits[2]);
  // Clears that error flag, so that RenderTarget::Create's later glGetError check is not failed by
  // it.
  glGetError();  // an old GL may not know GL_MAX_RENDERBUFFER_SIZE
  // Zero slots are skipped. For example, 8192, 0, 16384 and 16384 give 8192, while all zeros give
  // 0, which means no limit, and Create then checks nothing.
  GLint largest = 0;
  for (const GLint limit : limits) {
    if (limit > 0) largest = largest == 0 ? limit : std::min(largest, limit);
  }
  return largest;
}

// Doubles from 1 up to the first power of two at or above value: 300 gives 512, 512 stays 512, and
// 0 gives 1.
std::uint32_t NextPowerOfTwo(std::uint32_t value) {
  std::uint32_t result = 1;
  while (result < value) result <<= 1;
  return result;
}

}  // namespace

InputTexture::~InputTexture() {
  if (texture != 0) glDeleteTextures(1, &texture);
}

// With powerOfTwo set, each side is rounded up separately, so a 1920x1080 image gets a 2048x2048
// texture. Create fails before any texture exists when either side exceeds GL_MAX_TEXTURE_SIZE.
bool InputTexture::Create(int imageWidth, int imageHeight, bool powerOfTwo, std::string& error) {
  record.imageWidth = static_cast<std::uint32_t>(imageWidth);
  record.imageHeight = static_cast<std::uint32_t>(imageHeight);
  record.textureWidth = powerOfTwo ? NextPowerOfTwo(record.imageWidth) : record.imageWidth;
  record.textureHeight = powerOfTwo ? NextPowerOfTwo(record.imageHeight) : record.imageHeight;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (record.textureWidth > static_cast<std::uint32_t>(maxSize) ||
      record.textureHeight > static_cast<std::uint32_t>(maxSize)) {
    error = "input texture of " + std::to_string(record.textureWidth) + "x" +
            std::to_string(record.textureHeight) + " exceeds GL's limit of " +
            std::to_string(maxSize);
    return false;
  }
  glGenTextures(1, &texture);
  record.textureId = texture;
  gl.ActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  Prepare();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(record.textureWidth),
               static_cast<GLsizei>(record.textureHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (record.textureWidth != record.imageWidth || record.textureHeight != record.imageHeight) {
    // Zero the unused part once; Upload keeps a one-texel border of
    // repeated edge pixels so that filtering at the image's edge does not
    // blend in what lies outside.
    const std::vector<std::uint8_t> zeros(
        static_cast<std::size_t>(record.textureWidth) * record.textureHeight * 4, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(record.textureWidth),
                    static_cast<GLsizei>(record.textureHeight), GL_RGBA, GL_UNSIGNED_BYTE,
                    zeros.data());
    // Holds one texel per image row plus one for the corner, for the column that Upload writes
    // just right of the image.
    edge.resize(static_cast<std::size_t>(imageHeight + 1) * 4);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {
    error = "cannot create the input texture";
    return false;
  }
  return true;
}

// Linear filtering with edge clamping, so that sampling at the texture's border never wraps to the
// opposite side.
void InputTexture::Prepare() {
  gl.ActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void InputTexture::Upload(const std::uint8_t* pixels) {
  const auto w = static_cast<GLsizei>(record.imageWidth);
  const auto h = static_cast<GLsizei>(record.imageHeight);
  gl.ActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are read as exactly width × 4 bytes, whatever unpack state earlier code left behind.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  // The image's last row is written again into texture row h, so that filtering at the top edge
  // blends that row only with itself.
  if (record.textureHeight > record.imageHeight) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h, w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels + rowBytes * static_cast<std::size_t>(h - 1));
  }
  // For example, a 300x200 image in a 512x256 texture gets column 300 filled from each row's last
  // texel for rows 0 to 199, and at row 200 with a copy of row 199's last texel.
  if (record.textureWidth > record.imageWidth) {
    for (GLsizei y = 0; y < h; ++y) {
      std::memcpy(&edge[static_cast<std::size_t>(y) * 4],
                  pixels + rowBytes * static_cast<std::size_t>(y) + rowBytes - 4, 4);
    }
    const GLsizei rows = record.textureHeight > record.imageHeight ? h + 1 : h;
    if (rows > h) std::memcpy(&edge[static_cast<std::size_t>(h) * 4], &edge[(h - 1) * 4u], 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, w, 0, 1, rows, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

RenderTarget::~RenderTarget() {
  if (buffers[0] != 0) gl.DeleteBuffers(depth, buffers);
  if (framebuffer != 0) gl.DeleteFramebuffers(1, &framebuffer);
  if (colour != 0) glDeleteTextures(1, &colour);
}

// Float pixels take 16 bytes each (four 32-bit floats) and RGBA8 pixels take 4: at 1920x1080 that
// gives rowBytes 7680 and frameBytes 8,294,400 in RGBA8, and four times that in float.
bool RenderTarget::Create(int w, int h, bool floatPixels, std::string& error) {
  const GLint largest = LargestTargetSide();
  if (largest > 0 && (w > largest || h > largest)) {
    error = "a frame of " + std::to_string(w) + "x" + std::to_string(h) +
            " exceeds this GL's limit of " + std::to_string(largest) + " per side";
    return false;
  }
  width = w;
  height = h;
  pixelType = floatPixels ? GL_FLOAT : GL_UNSIGNED_BYTE;
  rowBytes = static_cast<std::size_t>(w) * (floatPixels ? 16 : 4);
  frameBytes = rowBytes * static_cast<std::size_t>(h);

  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, floatPixels ? GL_RGBA32F : GL_RGBA8, w, h, 0, GL_RGBA, pixelType,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.GenFramebuffers(1, &framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
      glGetError() != GL_NO_ERROR) {
    error = std::string("cannot render into an ") + (floatPixels ? "RGBA32F" : "RGBA8") +
            " framebuffer of " + std::to_string(w) + "x" + std::to_string(h);
    return false;
  }
  // Pixel-pack buffers are made only when all six buffer entry points were loaded, maxDepth of
  // them, each a whole frame; otherwise depth is 1 and glReadPixels fills scratch directly.
  if (gl.GenBuffers && gl.BindBuffer && gl.BufferData && gl.MapBuffer && gl.UnmapBuffer &&
      gl.DeleteBuffers) {
    depth = maxDepth;
    gl.GenBuffers(depth, buffers);
    for (int i = 0; i < depth; ++i) {
      gl.BindBuffer(GL_PIXEL_PACK_BUFFER, buffers[i]);
      gl.BufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frameBytes), nullptr,
                    GL_STREAM_READ);
    }
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
      error = "cannot create pixel buffers for reading back frames";
      return false;
    }
  } else {
    depth = 1;
    scratch.resize(frameBytes);
  }
  return true;
}

// Puts back the state the host draws with (no bound buffers or program, no tests or blending,
// identity matrices, white colour, 4-byte alignment), whatever earlier drawing left set.
void ResetHostState(const HostGL& gl) {
  if (gl.BindBuffer) {
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  }
  gl.UseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// Clears to transparent black, so that pixels the drawing never touches read back as 0,0,0,0.
void RenderTarget::Prepare() {
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  ResetHostState(gl);
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// With pixel-pack buffers, glReadPixels only queues a copy into buffers[next], so the copy can
// overlap the next frame's drawing. Starting more than depth reads without finishing one would
// reuse a buffer that is still pending.
void RenderTarget::StartReadback() {
  // The plug-in may have bound a framebuffer of its own and left it bound.
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  if (depth == 1 && buffers[0] == 0) {
    glReadPixels(0, 0, width, height, GL_RGBA, pixelType, scratch.data());
  } else {
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, buffers[next]);
    glReadPixels(0, 0, width, height, GL_RGBA, pixelType, nullptr);
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
  next = (next + 1) % depth;
  ++pending;
}

bool RenderTarget::FinishReadback(std::uint8_t* out) {
  // The oldest read lies pending slots behind next, taken modulo depth and kept non-negative: with
  // depth 3, next 0 and pending 1, (−1 % 3 + 3) % 3 gives slot 2. A failed map leaves out
  // untouched, but the read still counts as finished.
  const int slot = ((next - pending) % depth + depth) % depth;
  const std::uint8_t* source = scratch.data();
  if (buffers[0] != 0) {
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, buffers[slot]);
    source = static_cast<const std::uint8_t*>(gl.MapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
  }
  // GL's first row is the bottom one; files and pipes start at the top.
  if (source != nullptr) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(out + rowBytes * static_cast<std::size_t>(height - 1 - y),
                  source + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
  }
  if (buffers[0] != 0) {
    if (source != nullptr) gl.UnmapBuffer(GL_PIXEL_PACK_BUFFER);
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
  --pending;
  return source != nullptr;
}
