/*
 * Builds the fragment shader a desktop ISF host would compile from the ISF file, compiles it
 * beside a small vertex shader in a GL context, links both and checks that every named input still
 * has a uniform location. DesktopSource cuts the file at the end of its JSON comment, declares one
 * uniform per input it finds there, and appends the shader body after that prologue. The test runs
 * twice, once without a version line and once with "#version 120". The same version line is put in
 * front of both stages so that they agree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "GLTestContext.h"

// ZentrelFx.fs compiled and linked as a desktop ISF host does it: the host
// declares a uniform per input and its own names (TIME, RENDERSIZE,
// isf_FragNormCoord), maps IMG_NORM_PIXEL onto texture2D, and compiles the
// shader's code after that prologue. WebGL (GLSL ES 1.00) is covered by the
// browser tests; this is the desktop GLSL of GL 2 hosts.
namespace {

std::string ReadShaderFile() {
  std::ifstream in(ZENTREL_ISF_SHADER_PATH);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DesktopSource(const std::string& isf, const std::string& versionLine) {
  const std::size_t headerEnd = isf.find("}*/");
  if (headerEnd == std::string::npos) return {};
  const std::string header = isf.substr(0, headerEnd);
  // The version line goes first because a #version directive must come before any other code in
  // the shader.
  std::string prologue = versionLine +
                         "uniform float TIME;\n"
                         "uniform float TIMEDELTA;\n"
                         "uniform vec2 RENDERSIZE;\n"
                         "uniform int PASSINDEX;\n"
                         "uniform int FRAMEINDEX;\n"
                         "varying vec2 isf_FragNormCoord;\n"
                         "#define IMG_NORM_PIXEL(image, coord) texture2D(image, coord)\n"
                         "#define IMG_THIS_NORM_PIXEL(image) texture2D(image, isf_FragNormCoord)\n";
  // Matches only inputs written on one line with exactly this spacing: a NAME, an optional LABEL,
  // then a TYPE. For example, "NAME": "Speed", "LABEL": "Speed", "TYPE": "float" becomes "uniform
  // float Speed;". An input written any other way is silently skipped.
  const std::regex input(R"re("NAME": "(\w+)",(?: "LABEL": "[^"]*",)? "TYPE": "(\w+)")re");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), input);
       it != std::sregex_iterator(); ++it) {
    const std::string type = (*it)[2];
    // Any other type, for example "color", becomes "unknown_color". That is no GLSL type, so the
    // compile fails and the failure message prints the whole source.
    const std::string glslType = type == "image"   ? "sampler2D"
                                 : type == "bool"  ? "bool"
                                 : type == "float" ? "float"
                                                   : "unknown_" + type;
    prologue += "uniform " + glslType + " " + std::string((*it)[1]) + ";\n";
  }
  return prologue + isf.substr(headerEnd + 3);
}

// Passes the quad's clip-space position through unchanged and maps it from -1..1 to 0..1 for
// isf_FragNormCoord. For example, x = -1 gives 0 and x = 1 gives 1.
const char vertexSource[] =
    "varying vec2 isf_FragNormCoord;\n"
    "void main() {\n"
    "  gl_Position = gl_Vertex;\n"
    "  isf_FragNormCoord = gl_Vertex.xy * 0.5 + 0.5;\n"
    "}\n";

class DesktopGLSL : public GLTestContext, public testing::WithParamInterface<const char*> {
 protected:
  // The buffer is zero-filled and holds up to 4095 characters plus the terminator, so an empty log
  // comes back as an empty string.
  std::string Log(GLuint shader) {
    char log[4096] = {};
    GL().GetShaderInfoLog(shader, sizeof log, nullptr, log);
    return log;
  }
  // A failed compile is recorded with EXPECT, not ASSERT. The shader is still returned, so the
  // test goes on to link and reports every problem in one run.
  GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = GL().CreateShader(stage);
    const char* text = source.c_str();
    GL().ShaderSource(shader, 1, &text, nullptr);
    GL().CompileShader(shader);
    GLint ok = 0;
    GL().GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE) << Log(shader) << "\n" << source;
    return shader;
  }
};

TEST_P(DesktopGLSL, CompilesAndLinksWithEveryInputActive) {
  const std::string isf = ReadShaderFile();
  ASSERT_FALSE(isf.empty()) << "cannot read " << ZENTREL_ISF_SHADER_PATH;
  const std::string versionLine = GetParam();
  const std::string fragment = DesktopSource(isf, versionLine);
  ASSERT_FALSE(fragment.empty()) << "no JSON header in " << ZENTREL_ISF_SHADER_PATH;

  const GLuint program = GL().CreateProgram();
  const GLuint vertex = Compile(GL_VERTEX_SHADER, versionLine + vertexSource);
  const GLuint fragmentShader = Compile(GL_FRAGMENT_SHADER, fragment);
  GL().AttachShader(program, vertex);
  GL().AttachShader(program, fragmentShader);
  GL().LinkProgram(program);
  GLint linked = 0;
  GL().GetProgramiv(program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  // Every input drives the picture, so the compiler keeps each one.
  for (const char* name : {"inputImage", "Speed", "Phase", "Frequence", "Saturation", "RGBDecal",
                           "Amplitude", "Range", "Threshold", "ProcessAlpha", "TIME"}) {
    // Returns -1 when the linked program has no active uniform of that name.
    EXPECT_GE(GL().GetUniformLocation(program, name), 0) << name;
  }
  GL().DeleteShader(vertex);
  GL().DeleteShader(fragmentShader);
  GL().DeleteProgram(program);
}

// An empty parameter leaves out #version, so the compiler treats the shader as GLSL 1.10. The test
// names are taken from the parameter's index.
INSTANTIATE_TEST_SUITE_P(Versions, DesktopGLSL, testing::Values("", "#version 120\n"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("GLSL110") : std::string("GLSL120");
                         });

}  // namespace
