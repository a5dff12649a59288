// <colourwave/Parameters.h> is written from colourwave/effect.json at build
// time; here the definition is read by another JSON parser and the header
// held to it field by field.
#include <colourwave/Parameters.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "DefinitionText.h"

namespace {

using nlohmann::json;

// The float's bytes are copied into an integer so that the checks compare exact bit patterns
// rather than using float ==; for example, 0.0f and -0.0f compare equal as floats but differ here.
std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

const json& Definition() {
  // The text is parsed once, on the first call, and every later call and test shares that same
  // json object.
  static const json definition = json::parse(definitionText);
  return definition;
}

TEST(GeneratedHeader, TheEffectIsNamedAsDefined) {
  EXPECT_EQ(colourwave::effectName, Definition()["name"].get<std::string>());
  EXPECT_EQ(colourwave::effectExplanation, Definition()["explanation"].get<std::string>());
  EXPECT_EQ(colourwave::effectAuthor, Definition()["author"].get<std::string>());
}

TEST(GeneratedHeader, EveryParameterInTheDefinitionsOrderWithItsFields) {
  const json& defined = Definition()["parameters"];
  // ASSERT stops the test when the counts differ, so the loop never indexes parameters past the
  // header's count.
  ASSERT_EQ(colourwave::paramCount, defined.size());
  for (std::size_t i = 0; i < defined.size(); ++i) {
    const json& p = defined[i];
    const colourwave::ParamDefinition& header = colourwave::parameters[i];
    SCOPED_TRACE(p["name"].get<std::string>());
    EXPECT_EQ(header.index, i);
    EXPECT_EQ(header.name, p["name"].get<std::string>());
    // Any kind other than "switch" is expected to be Number.
    const bool isSwitch = p["kind"] == "switch";
    EXPECT_EQ(header.kind,
              isSwitch ? colourwave::ParamKind::Switch : colourwave::ParamKind::Number);
    // The float nearest to the decimal the definition writes: 0.2 is 0x3E4CCCCD.
    const std::string defaultText = p["default"].get<std::string>();
    // The default is read as text and converted with strtof, so the expected float comes straight
    // from the decimal and not from how the JSON parser rounds numbers.
    EXPECT_EQ(Bits(header.defaultValue), Bits(std::strtof(defaultText.c_str(), nullptr)))
        << defaultText;
    EXPECT_EQ(header.explanation, p["explanation"].get<std::string>());
    EXPECT_EQ(header.animates, p["animates"].get<bool>());
    EXPECT_EQ(header.uniform, p["uniform"].get<std::string>());
    if (isSwitch) {
      // A switch is only checked for a zero scale; its decimals and suffix are not compared.
      EXPECT_EQ(header.display.scale, 0.0f);
      continue;
    }
    // get<float> narrows the JSON number before the plain float comparison.
    EXPECT_EQ(header.display.scale, p["display"]["scale"].get<float>());
    EXPECT_EQ(header.display.decimals, p["display"]["decimals"].get<int>());
    EXPECT_EQ(header.display.suffix, p["display"]["suffix"].get<std::string>());
  }
}

}  // namespace
