/*
 * Fills HostGL's function pointers by name, through an OffscreenContext's ProcAddress or a plain
 * resolver function, and reports whether the required ones resolved.
 */
#include "glcontext/HostGL.h"

#include "glcontext/OffscreenContext.h"

namespace {

template <typename Resolve>
bool LoadAll(HostGL& gl, const Resolve& resolve) {
// Each entry point is looked up with a "gl" prefix, e.g. ActiveTexture as "glActiveTexture"; only
// the first twenty are checked, so IsProgram onward may stay null.
#define HOST_GL_RESOLVE(type, name) gl.name = reinterpret_cast<type>(resolve("gl" #name));
  HOST_GL_ENTRY_POINTS(HOST_GL_RESOLVE)
#undef HOST_GL_RESOLVE
  return gl.ActiveTexture && gl.GenFramebuffers && gl.DeleteFramebuffers && gl.BindFramebuffer &&
         gl.FramebufferTexture2D && gl.CheckFramebufferStatus && gl.CreateShader &&
         gl.ShaderSource && gl.CompileShader && gl.GetShaderiv && gl.GetShaderInfoLog &&
         gl.CreateProgram && gl.AttachShader && gl.LinkProgram && gl.GetProgramiv &&
         gl.UseProgram && gl.GetUniformLocation && gl.Uniform1i && gl.DeleteShader &&
         gl.DeleteProgram;
}

}  // namespace

bool HostGL::Load(const OffscreenContext& context) {
  return LoadAll(*this, [&](const char* name) { return context.ProcAddress(name); });
}

bool HostGL::Load(Resolver resolve) { return LoadAll(*this, resolve); }
