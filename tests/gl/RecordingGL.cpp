/*
 * Implements the recording layer: the log globals, a performance clock that answers what the test
 * sets, and GL wrappers. Each wrapper logs one entry and then forwards to the real function.
 * Wrappers above GL 1.1 look their real function up by name through EGL once and keep it in a
 * function-local static. GL 1.1 calls are reached through the linker's --wrap pairs instead. Calls
 * that answer a value run first and log afterwards, so that the entry can carry the answer.
 */
#include "RecordingGL.h"

#include <EGL/egl.h>

#include <cstring>

#include "platform/Clock.h"
#include "platform/GLLoader.h"

namespace recording {

// Off at start, so calls made before a test switches it on, such as context and shader set-up,
// leave no entries.
bool enabled = false;
std::vector<std::string> log;
std::int64_t counter = 0;

namespace {

void Record(std::string entry) {
  if (enabled) log.push_back(std::move(entry));
}

// The pointer is cast to whatever signature the caller names, so the Fn given must match the GL
// function's real type.
template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(eglGetProcAddress(name));
}

}  // namespace
}  // namespace recording

using recording::Answered;
using recording::Entry;
using recording::Real;
using recording::Record;

namespace platform {

// A rate of 10^9 makes each counter tick one nanosecond, so the fixture's origin of 10^12 reads as
// 1000 seconds.
std::int64_t PerformanceFrequency() {
  Record(Entry("QueryPerformanceFrequency"));
  return 1000000000;
}

// Never advances on its own: every frame sees exactly the value the test last stored.
std::int64_t PerformanceCounter() {
  Record(Entry("QueryPerformanceCounter"));
  return recording::counter;
}

}  // namespace platform

// Each entry point logs its call with the arguments that say something
// (names, locations, values; not the addresses of out-parameters) and
// forwards to the context's own function.
#define ZENTREL_FORWARD(Type, name, ...)     \
  static const auto real = Real<Type>(name); \
  return real(__VA_ARGS__)

namespace platform::gl {

// The static inside ZENTREL_FORWARD is initialised on the first call only, so the name lookup
// happens once per entry point.
void ActiveTexture(GLenum texture) {
  Record(Entry("glActiveTexture", texture));
  ZENTREL_FORWARD(void (*)(GLenum), "glActiveTexture", texture);
}
void MultiTexCoord2f(GLenum target, GLfloat s, GLfloat t) {
  Record(Entry("glMultiTexCoord2f", target, s, t));
  ZENTREL_FORWARD(void (*)(GLenum, GLfloat, GLfloat), "glMultiTexCoord2f", target, s, t);
}
// The real call comes before Record here, unlike the plain wrappers, because the entry ends with
// the returned name, e.g. "glCreateProgram() = 3".
GLuint CreateProgram() {
  static const auto real = Real<GLuint (*)()>("glCreateProgram");
  const GLuint program = real();
  Record(Answered(program, "glCreateProgram"));
  return program;
}
GLuint CreateShader(GLenum type) {
  static const auto real = Real<GLuint (*)(GLenum)>("glCreateShader");
  const GLuint shader = real(type);
  Record(Answered(shader, "glCreateShader", type));
  return shader;
}
// Only a single string is measured, with strlen, even when a lengths array is given. Any other
// count logs length 0, and the last argument tells only whether lengths were passed.
void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) {
  // The source by its length, so that the test can tell which one was handed over.
  Record(Entry("glShaderSource", shader, count,
               count == 1 && string != nullptr && string[0] != nullptr
                   ? static_cast<unsigned>(std::strlen(string[0]))
                   : 0u,
               length == nullptr ? "no lengths" : "lengths"));
  ZENTREL_FORWARD(void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*), "glShaderSource",
                  shader, count, string, length);
}
void CompileShader(GLuint shader) {
  Record(Entry("glCompileShader", shader));
  ZENTREL_FORWARD(void (*)(GLuint), "glCompileShader", shader);
}
// The out-parameter and the value GL writes to it are not logged; only the shader and the pname
// are.
void GetShaderiv(GLuint shader, GLenum pname, GLint* params) {
  Record(Entry("glGetShaderiv", shader, pname));
  ZENTREL_FORWARD(void (*)(GLuint, GLenum, GLint*), "glGetShaderiv", shader, pname, params);
}
void GetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  Record(Entry("glGetShaderInfoLog", shader, bufSize));
  ZENTREL_FORWARD(void (*)(GLuint, GLsizei, GLsizei*, GLchar*), "glGetShaderInfoLog", shader,
                  bufSize, length, infoLog);
}
void AttachShader(GLuint program, GLuint shader) {
  Record(Entry("glAttachShader", program, shader));
  ZENTREL_FORWARD(void (*)(GLuint, GLuint), "glAttachShader", program, shader);
}
void LinkProgram(GLuint program) {
  Record(Entry("glLinkProgram", program));
  ZENTREL_FORWARD(void (*)(GLuint), "glLinkProgram", program);
}
void GetProgramiv(GLuint program, GLenum pname, GLint* params) {
  Record(Entry("glGetProgramiv", program, pname));
  ZENTREL_FORWARD(void (*)(GLuint, GLenum, GLint*), "glGetProgramiv", program, pname, params);
}
void UseProgram(GLuint program) {
  Record(Entry("glUseProgram", program));
  ZENTREL_FORWARD(void (*)(GLuint), "glUseProgram", program);
}
GLint GetUniformLocation(GLuint program, const GLchar* name) {
  static const auto real = Real<GLint (*)(GLuint, const GLchar*)>("glGetUniformLocation");
  const GLint location = real(program, name);
  Record(Answered(location, "glGetUniformLocation", program, name));
  return location;
}
void Uniform1i(GLint location, GLint v0) {
  Record(Entry("glUniform1i", location, v0));
  ZENTREL_FORWARD(void (*)(GLint, GLint), "glUniform1i", location, v0);
}
// Arg prints floats with %.9g, enough digits to tell floats apart, so 0.1f logs as 0.100000001.
void Uniform1f(GLint location, GLfloat v0) {
  Record(Entry("glUniform1f", location, v0));
  ZENTREL_FORWARD(void (*)(GLint, GLfloat), "glUniform1f", location, v0);
}
void Uniform2f(GLint location, GLfloat v0, GLfloat v1) {
  Record(Entry("glUniform2f", location, v0, v1));
  ZENTREL_FORWARD(void (*)(GLint, GLfloat, GLfloat), "glUniform2f", location, v0, v1);
}
void DeleteShader(GLuint shader) {
  Record(Entry("glDeleteShader", shader));
  ZENTREL_FORWARD(void (*)(GLuint), "glDeleteShader", shader);
}
void DeleteProgram(GLuint program) {
  Record(Entry("glDeleteProgram", program));
  ZENTREL_FORWARD(void (*)(GLuint), "glDeleteProgram", program);
}

}  // namespace platform::gl

// The GL 1.1 calls, wrapped at link time (--wrap): the plug-in's objects
// call these, and they call the system library's own.
extern "C" {
// With GNU ld's --wrap, the plug-in's references to glX resolve to __wrap_glX, and __real_glX
// resolves to the library's own glX.
void __real_glGetFloatv(GLenum pname, GLfloat* params);
void __real_glBindTexture(GLenum target, GLuint texture);
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex2f(GLfloat x, GLfloat y);

// Logs only the pname; the values read back are not recorded.
void __wrap_glGetFloatv(GLenum pname, GLfloat* params) {
  Record(Entry("glGetFloatv", pname));
  __real_glGetFloatv(pname, params);
}
void __wrap_glBindTexture(GLenum target, GLuint texture) {
  Record(Entry("glBindTexture", target, texture));
  __real_glBindTexture(target, texture);
}
void __wrap_glBegin(GLenum mode) {
  Record(Entry("glBegin", mode));
  __real_glBegin(mode);
}
void __wrap_glEnd() {
  Record(Entry("glEnd"));
  __real_glEnd();
}
void __wrap_glVertex2f(GLfloat x, GLfloat y) {
  Record(Entry("glVertex2f", x, y));
  __real_glVertex2f(x, y);
}
}
