// What OBS shows of the filter: its name in the filter list, and a control
// per parameter with the effect's own name, explanation and default, all
// from the effect's one definition (colourwave/Parameters.h), which this
// test reads as the reference.
#include <gtest/gtest.h>

#include <obs.h>

#include <cstring>
#include <string>

#include <colourwave/Parameters.h>

#include "ParameterValues.h"

namespace {

constexpr char filterId[] = "zentrelfx_filter";

TEST(FilterList, ShowsZentrelFxAsAVideoFilter) {
  bool listed = false;
  const char* id = nullptr;
  for (size_t i = 0; obs_enum_filter_types(i, &id); ++i)
    listed = listed || !std::strcmp(id, filterId);
  EXPECT_TRUE(listed);
  EXPECT_STREQ(obs_source_get_display_name(filterId), "ZentrelFx");
  EXPECT_TRUE(obs_get_source_output_flags(filterId) & OBS_SOURCE_VIDEO);
}

TEST(FilterProperties, AreTheDefinitionsParametersWithTheirTextsAndDefaults) {
  obs_properties_t* properties = obs_get_source_properties(filterId);
  ASSERT_NE(properties, nullptr);
  obs_data_t* defaultSettings = obs_get_source_defaults(filterId);
  ASSERT_NE(defaultSettings, nullptr);

  for (const auto& parameter : colourwave::parameters) {
    const char* key = settingKeys[parameter.index];
    SCOPED_TRACE(key);
    obs_property_t* property = obs_properties_get(properties, key);
    ASSERT_NE(property, nullptr);
    EXPECT_STREQ(obs_property_description(property), parameter.name);
    EXPECT_STREQ(obs_property_long_description(property), parameter.explanation);
    if (parameter.kind == colourwave::ParamKind::Switch) {
      EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_BOOL);
      EXPECT_EQ(obs_data_get_default_bool(defaultSettings, key),
                parameter.defaultValue >= 1.0f && parameter.defaultValue < 2.0f);
    } else {
      ASSERT_EQ(obs_property_get_type(property), OBS_PROPERTY_FLOAT);
      EXPECT_EQ(obs_property_float_type(property), OBS_NUMBER_SLIDER);
      EXPECT_EQ(obs_property_float_min(property), 0.0);
      EXPECT_EQ(obs_property_float_max(property), 1.0);
      // Stored as a double; the float the plug-in takes comes back exactly.
      EXPECT_EQ(float(obs_data_get_default_double(defaultSettings, key)), parameter.defaultValue);
    }
  }
  // Nothing besides them.
  std::size_t count = 0;
  for (obs_property_t* p = obs_properties_first(properties); p; obs_property_next(&p)) ++count;
  EXPECT_EQ(count, colourwave::paramCount);

  obs_data_release(defaultSettings);
  obs_properties_destroy(properties);
}

}  // namespace
