// The table of <colourwave/Parameters.h> says which parameter fills which
// uniform of the colour-wave program. Here it is held to the uniforms the
// program's fragment source declares (read with a parser of this test's
// own), to the assignment the effect has always had, and to the
// definition's "uniform" fields read by another JSON parser.
#include <colourwave/GLSL.h>
#include <colourwave/Parameters.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "DefinitionText.h"

namespace {

using namespace colourwave;

// One match of the declaration pattern: "uniform vec2 paramV1;" gives type "vec2" and name
// "paramV1".
struct Declared {
  std::string type;
  std::string name;
};

// Matches come in source order, so the vector follows declaration order; only the plain "uniform
// type name;" form matches, so "uniform highp float x;" or a comma list is not picked up.
std::vector<Declared> DeclaredUniforms() {
  std::vector<Declared> declared;
  // The copy keeps the searched characters alive for as long as the regex iterators refer to them.
  const std::string source = fragmentSource;
  const std::regex declaration(R"(\buniform\s+(\w+)\s+(\w+)\s*;)");
  for (auto at = std::sregex_iterator(source.begin(), source.end(), declaration);
       at != std::sregex_iterator(); ++at) {
    declared.push_back({(*at)[1].str(), (*at)[2].str()});
  }
  return declared;
}

// Maps each enum value to its GLSL spelling; any other value gives "?", which never equals a
// parsed type, so the check fails.
std::string TypeName(UniformType type) {
  switch (type) {
    case UniformType::Sampler2D: return "sampler2D";
    case UniformType::Float: return "float";
    case UniformType::Vec2: return "vec2";
    case UniformType::Int: return "int";
  }
  return "?";
}

// Only the first parameterCount entries of the parameters array are taken; the rest are ignored.
std::vector<ParamIndex> FilledBy(const UniformDefinition& uniform) {
  return std::vector<ParamIndex>(uniform.parameters.begin(),
                                 uniform.parameters.begin() + uniform.parameterCount);
}

TEST(UniformTable, HoldsEveryUniformTheProgramDeclaresInItsOrderAndType) {
  const std::vector<Declared> declared = DeclaredUniforms();
  // With the sizes equal, declared[i] stays in range for every table entry.
  ASSERT_EQ(declared.size(), uniformCount);
  for (std::uint32_t i = 0; i < uniformCount; ++i) {
    SCOPED_TRACE(declared[i].name);
    EXPECT_EQ(uniforms[i].name, declared[i].name);
    EXPECT_EQ(TypeName(uniforms[i].type), declared[i].type);
    // Each entry's uniform value must equal its own position, so the table can be indexed by that
    // value.
    EXPECT_EQ(static_cast<std::uint32_t>(uniforms[i].uniform), i);
  }
}

TEST(UniformTable, FillsEachUniformAsTheEffectAlwaysHas) {
  struct Expected {
    UniformSource source;
    std::vector<ParamIndex> parameters;
  };
  // This is keyed by name, so the table's order does not matter here; an empty list means the
  // uniform takes no parameter, and in a vec2 pair the first parameter is .x.
  const std::map<std::string, Expected> expected = {
      {"inputTexture", {UniformSource::TextureUnit, {}}},
      {"paramV1", {UniformSource::Values, {Phase, Frequence}}},
      {"paramV2", {UniformSource::Values, {Saturation, RGBDecal}}},
      {"paramV3", {UniformSource::Values, {Amplitude, Range}}},
      {"param1", {UniformSource::Values, {Threshold}}},
      {"mode", {UniformSource::Switch, {ProcessAlpha}}},
      {"time", {UniformSource::Clock, {Speed}}},
      {"resolution", {UniformSource::ViewportSize, {}}},
  };
  ASSERT_EQ(uniformCount, expected.size());
  for (const UniformDefinition& uniform : uniforms) {
    SCOPED_TRACE(uniform.name);
    const auto wanted = expected.find(uniform.name);
    // A table uniform with no expected entry stops the test here instead of dereferencing end().
    ASSERT_NE(wanted, expected.end());
    EXPECT_EQ(uniform.source, wanted->second.source);
    EXPECT_EQ(FilledBy(uniform), wanted->second.parameters);
  }
  // The clock parameter must be Speed, the one parameter that fills "time".
  EXPECT_EQ(clockParameter, Speed);
}

// Each parameter sits where its "uniform" field puts it, and nowhere else.
TEST(UniformTable, PlacesEveryParameterWhereTheDefinitionNamesIt) {
  const nlohmann::json definition = nlohmann::json::parse(definitionText);
  // Keys are the uniform name, plus ".x" or ".y" for a vec2; for example, paramV1 filled by
  // {Phase, Frequence} gives "paramV1.x" mapped to Phase and "paramV1.y" mapped to Frequence.
  std::map<std::string, ParamIndex> byComponent;
  for (const UniformDefinition& uniform : uniforms) {
    const std::vector<ParamIndex> filled = FilledBy(uniform);
    const bool pair = uniform.type == UniformType::Vec2;
    for (std::size_t i = 0; i < filled.size(); ++i) {
      const std::string name = std::string(uniform.name) + (pair ? (i == 0 ? ".x" : ".y") : "");
      EXPECT_TRUE(byComponent.emplace(name, filled[i]).second) << name << " filled twice";
    }
  }
  const nlohmann::json& parameters = definition["parameters"];
  // Each found component must map to its own index, so no two parameters can share one; with equal
  // sizes, every component in the table is then named by exactly one parameter.
  EXPECT_EQ(byComponent.size(), parameters.size());
  for (std::size_t index = 0; index < parameters.size(); ++index) {
    const std::string component = parameters[index]["uniform"].get<std::string>();
    SCOPED_TRACE(component);
    const auto found = byComponent.find(component);
    ASSERT_NE(found, byComponent.end());
    // A table's parameter index must equal that parameter's position in the definition's list.
    EXPECT_EQ(found->second, index);
  }
}

}  // namespace
