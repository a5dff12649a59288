// `info --json` and `bench --json`, read back with a JSON parser: the
// parameters against the effect's own definitions, the shapes as documented
// in docs/ffgl-host-json.md.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HostRun.h"
#include <colourwave/Parameters.h>

namespace {

nlohmann::json ParseOutput(const HostResult& result) {
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return nlohmann::json::parse(result.out, nullptr, false);
}

TEST(JsonOutput, InfoListsEveryParameterAsDefined) {
  const nlohmann::json info = ParseOutput(RunHost("info --json " + Quote(ZENTREL_PLUGIN)));
  ASSERT_FALSE(info.is_discarded());
  EXPECT_EQ(info["version"], 1);
  EXPECT_EQ(info["api"]["major"], 1);
  EXPECT_EQ(info["api"]["minor"], 500);
  EXPECT_EQ(info["type"], "effect");
  EXPECT_EQ(info["capabilities"]["minInputs"], 1);
  const nlohmann::json& parameters = info["parameters"];
  ASSERT_EQ(parameters.size(), colourwave::paramCount);
  for (const colourwave::ParamDefinition& definition : colourwave::parameters) {
    const nlohmann::json& parameter = parameters[definition.index];
    EXPECT_EQ(parameter["index"], definition.index);
    EXPECT_EQ(parameter["name"], definition.name);
    EXPECT_EQ(parameter["type"],
              definition.kind == colourwave::ParamKind::Switch ? "Boolean" : "Standard");
    EXPECT_EQ(parameter["default"].get<float>(), definition.defaultValue) << definition.name;
    EXPECT_TRUE(parameter["display"].is_string()) << definition.name;
  }
  EXPECT_TRUE(info["problems"].empty());
}

TEST(JsonOutput, BenchGivesOneEntryPerSize) {
  const nlohmann::json bench = ParseOutput(RunHost(
      "bench --json " + Quote(ZENTREL_PLUGIN) + " --size 32x16 --size 8x8 --frames 2 --warm-up 1"));
  ASSERT_FALSE(bench.is_discarded());
  EXPECT_EQ(bench["frames"], 2);
  ASSERT_EQ(bench["sizes"].size(), 2u);
  EXPECT_EQ(bench["sizes"][0]["width"], 32);
  EXPECT_EQ(bench["sizes"][1]["height"], 8);
  for (const nlohmann::json& size : bench["sizes"]) {
    EXPECT_GT(size["effectMs"].get<double>(), 0.0);
    EXPECT_GT(size["passMs"].get<double>(), 0.0);
  }
}

}  // namespace
