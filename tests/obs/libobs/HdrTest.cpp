// HDR sources pass through the filter untouched, with one note in OBS's log:
// the wave's formulas work on 8-bit SDR values and would clip what lies
// above 1. SDR kept in 16-bit float is drawn into 8 bits and waved. The
// sources here are the test's own, flat colours in the colour space a video
// source of each kind reports.
#include <gtest/gtest.h>

#include <graphics/vec4.h>
#include <obs-module.h>

#include <algorithm>

#include "FilteredImage.h"
#include "HostRun.h"
#include "ObsFrames.h"
#include "ObsLog.h"
#include "ObsSession.h"
#include "PluginReference.h"

namespace {

constexpr std::uint32_t side = 8;
// Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
constexpr Values moving = {0.75, 0.2, 0.7, 0.6, 0.1, 0.5, 0.45, 0.0, 1.0};

// A test source of one flat colour in one colour space, as a video source
// of that kind gives them.
struct FlatSourceKind {
  const char* id;
  gs_color_space space;
  float colour[4];
};
// HDR: channels above 1 in Rec. 709 extended.
const FlatSourceKind hdr = {
    "zentrel_test_hdr_source", GS_CS_709_EXTENDED, {2.5f, 0.75f, 0.25f, 1.0f}};
// SDR kept in 16-bit float (linear values).
const FlatSourceKind sdr16 = {
    "zentrel_test_sdr16f_source", GS_CS_SRGB_16F, {0.2f, 0.5f, 0.8f, 1.0f}};

void RenderFlat(void* data, gs_effect_t*) {
  const auto* kind = static_cast<const FlatSourceKind*>(data);
  gs_effect_t* solid = obs_get_base_effect(OBS_EFFECT_SOLID);
  vec4 colour;
  vec4_set(&colour, kind->colour[0], kind->colour[1], kind->colour[2], kind->colour[3]);
  gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &colour);
  while (gs_effect_loop(solid, "Solid")) gs_draw_sprite(nullptr, 0, side, side);
}

obs_source_t* MakeFlatSource(const FlatSourceKind& kind) {
  obs_source_info info = {};
  info.id = kind.id;
  info.type = OBS_SOURCE_TYPE_INPUT;
  info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_CUSTOM_DRAW;
  info.get_name = [](void*) { return "flat test source"; };
  info.create = [](obs_data_t* settings, obs_source_t*) -> void* {
    return reinterpret_cast<void*>(obs_data_get_int(settings, "kind"));
  };
  info.destroy = [](void*) {};
  info.get_width = [](void*) { return side; };
  info.get_height = [](void*) { return side; };
  info.video_render = RenderFlat;
  info.video_get_color_space = [](void* data, size_t, const gs_color_space*) {
    return static_cast<const FlatSourceKind*>(data)->space;
  };
  // Registering an id twice only logs; each kind is registered once.
  if (!obs_get_source_output_flags(kind.id)) obs_register_source(&info);
  obs_data_t* settings = obs_data_create();
  obs_data_set_int(settings, "kind", reinterpret_cast<long long>(&kind));
  obs_source_t* source = obs_source_create_private(kind.id, kind.id, settings);
  obs_data_release(settings);
  return source;
}

obs_source_t* AddFilter(obs_source_t* source, const Values& values) {
  obs_data_t* settings = SettingsOf(values);
  obs_source_t* filter = obs_source_create_private("zentrelfx_filter", "ZentrelFx", settings);
  obs_data_release(settings);
  if (obs_obj_get_data(filter)) obs_source_filter_add(source, filter);
  return filter;
}

void RemoveFilter(obs_source_t* source, obs_source_t* filter) {
  obs_source_filter_remove(source, filter);
  obs_source_release(filter);
  obs_source_release(source);
}

TEST(HdrSource, PassesThroughUntouchedWithANoteInTheLog) {
  obs_source_t* source = MakeFlatSource(hdr);
  ASSERT_NE(source, nullptr);
  const std::vector<float> unfiltered = DrawSourceHdr(source);
  ASSERT_EQ(unfiltered.size(), std::size_t(side * side * 4));
  // The test source really is HDR: a channel above 1 reaches the texture.
  EXPECT_FLOAT_EQ(unfiltered[0], hdr.colour[0]);

  obs_source_t* filter = AddFilter(source, moving);
  ASSERT_NE(obs_obj_get_data(filter), nullptr);
  const std::size_t notesBefore = obs_log::Containing("passes it through unchanged").size();

  for (int frame = 0; frame < 3; ++frame) {
    ObsSession::Get().RunTicks(1);
    EXPECT_EQ(DrawSourceHdr(source), unfiltered) << "frame " << frame;
    EXPECT_EQ(StateChangedByDrawing(source), "") << "frame " << frame;
  }
  const gs_color_space preferred[] = {GS_CS_SRGB, GS_CS_SRGB_16F, GS_CS_709_EXTENDED};
  EXPECT_EQ(obs_source_get_color_space(filter, 3, preferred), GS_CS_709_EXTENDED);
  // Said once while it lasts, not every frame.
  const auto notes = obs_log::Containing("passes it through unchanged");
  ASSERT_EQ(notes.size(), notesBefore + 1);
  EXPECT_NE(notes.back().find("HDR"), std::string::npos) << notes.back();

  RemoveFilter(source, filter);
}

// SDR that OBS keeps in 16-bit float is not HDR: OBS draws it into the
// filter's 8-bit texture, and the wave runs on those values as the plug-in
// would on a picture of them.
TEST(HighPrecisionSdrSource, IsWavedOnTheValuesOBSDrawsIn8Bits) {
  obs_source_t* source = MakeFlatSource(sdr16);
  ASSERT_NE(source, nullptr);
  const Picture eightBit = DrawSource(source);
  ASSERT_EQ(eightBit.rgba.size(), std::size_t(side * side * 4));
  const ScratchDir scratch;
  const std::string png = scratch / "sdr.png";
  WritePicture(png, eightBit);

  Values still = moving;
  still[speedIndex] = 0.5;
  obs_source_t* filter = AddFilter(source, still);
  ASSERT_NE(obs_obj_get_data(filter), nullptr);
  ObsSession::Get().RunTicks(1);
  const Picture obs = DrawSource(source);
  const Picture plugin =
      Premultiplied(PluginFrame(png, side, side, ParameterArguments(still), ObsSession::fps, 0));
  ExpectWithin(plugin, obs, 2, "16-bit float SDR");
  // The wave changed the picture: the filter did not pass it through.
  EXPECT_GT(LargestDifference(eightBit, obs), 16);
  const gs_color_space preferred[] = {GS_CS_SRGB, GS_CS_SRGB_16F, GS_CS_709_EXTENDED};
  EXPECT_EQ(obs_source_get_color_space(filter, 3, preferred), GS_CS_SRGB);
  RemoveFilter(source, filter);
}

}  // namespace
