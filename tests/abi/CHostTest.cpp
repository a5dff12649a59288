/*
 * Runs the C host's description pass once and checks that it sees the identity, the record layout
 * and the nine parameters the C++ side registers. It also checks the four failure answers, which
 * were already compared in C against C's own constants.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CHost.h"

namespace {

// The C view of the boundary against the plug-in built in C++: the same
// codes, records, failure values and helpers, or these answers drift.
TEST(CHost, ReadsThePluginThroughTheHeadersAlone) {
  CHostView view;
  CHostDescribe(&view);

  EXPECT_EQ(view.apiMajor, 1u);
  EXPECT_EQ(view.apiMinor, 500u);
  EXPECT_STREQ(view.uniqueId, "ZTW5");
  EXPECT_STREQ(view.name, "ZentrelFx");
  EXPECT_EQ(view.pluginType, 0u);
  // The details record sits exactly 32 bytes after the info record.
  EXPECT_EQ(view.detailsMinusInfo, 32u);
  ASSERT_NE(view.description, nullptr);
  // Only the first 43 characters are compared, since the rest of the description differs between
  // 32- and 64-bit builds.
  EXPECT_EQ(std::strncmp(view.description, "Pass the input color into a sinus function.", 43), 0);

  struct Expected {
    const char* name;
    std::uint32_t type;
    float defaultValue;
  };
  const Expected expected[] = {
      {"Speed", 10, 0.5f},      {"Phase", 10, 0.5f},     {"Frequence", 10, 0.2f},
      {"Saturation", 10, 0.5f}, {"RGBDecal", 10, 0.0f},  {"Amplitude", 10, 0.5f},
      {"Range", 10, 0.5f},      {"Threshold", 10, 0.0f}, {"Process Alpha", 0, 0.0f}};
  // Asserted first, so the loop never reads slots the C host left zeroed.
  ASSERT_EQ(view.paramCount, 9u);
  for (std::uint32_t i = 0; i < 9; ++i) {
    EXPECT_STREQ(view.parameters[i].name, expected[i].name) << i;
    EXPECT_EQ(view.parameters[i].type, expected[i].type) << expected[i].name;
    // Exact float comparison holds because each default crosses the boundary as the same 32-bit
    // pattern.
    EXPECT_EQ(view.parameters[i].defaultValue, expected[i].defaultValue) << expected[i].name;
  }

  EXPECT_TRUE(view.unknownIndexAnswersFailure);
  EXPECT_TRUE(view.nullHandleReadoutAnswersAllBits);
  EXPECT_TRUE(view.nullViewportCreateAnswersAllBits);
  EXPECT_TRUE(view.nullHandleReadAnswersFailure);
}

}  // namespace
