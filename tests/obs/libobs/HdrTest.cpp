// HDR sources pass through the filter untouched, with one note in OBS's log:
// the wave's formulas work on 8-bit SDR values and would clip what lies
// above 1. The source here is the test's own: a flat colour in Rec. 709
// extended space with channels above 1, as an HDR video source gives them.
#include <gtest/gtest.h>

#include <graphics/vec4.h>
#include <obs-module.h>

#include <algorithm>

#include "FilteredImage.h"
#include "ObsFrames.h"
#include "ObsLog.h"
#include "ObsSession.h"

namespace {

constexpr std::uint32_t side = 8;
constexpr float hdrColour[4] = {2.5f, 0.75f, 0.25f, 1.0f};

void RenderHdr(void*, gs_effect_t*) {
  gs_effect_t* solid = obs_get_base_effect(OBS_EFFECT_SOLID);
  vec4 colour;
  vec4_set(&colour, hdrColour[0], hdrColour[1], hdrColour[2], hdrColour[3]);
  gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &colour);
  while (gs_effect_loop(solid, "Solid")) gs_draw_sprite(nullptr, 0, side, side);
}

gs_color_space HdrSpace(void*, size_t, const gs_color_space*) { return GS_CS_709_EXTENDED; }

obs_source_t* MakeHdrSource() {
  static const bool registered = [] {
    obs_source_info info = {};
    info.id = "zentrel_test_hdr_source";
    info.type = OBS_SOURCE_TYPE_INPUT;
    info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_CUSTOM_DRAW;
    info.get_name = [](void*) { return "HDR test source"; };
    // Nothing to keep, but OBS takes a null answer for a failure.
    static int nothing;
    info.create = [](obs_data_t*, obs_source_t*) -> void* { return &nothing; };
    info.destroy = [](void*) {};
    info.get_width = [](void*) { return side; };
    info.get_height = [](void*) { return side; };
    info.video_render = RenderHdr;
    info.video_get_color_space = HdrSpace;
    obs_register_source(&info);
    return true;
  }();
  (void)registered;
  return obs_source_create_private("zentrel_test_hdr_source", "hdr", nullptr);
}

TEST(HdrSource, PassesThroughUntouchedWithANoteInTheLog) {
  obs_source_t* source = MakeHdrSource();
  ASSERT_NE(source, nullptr);
  const std::vector<float> unfiltered = DrawSourceHdr(source);
  ASSERT_EQ(unfiltered.size(), std::size_t(side * side * 4));
  // The test source really is HDR: a channel above 1 reaches the texture.
  EXPECT_FLOAT_EQ(unfiltered[0], hdrColour[0]);

  obs_data_t* settings = SettingsOf({0.75, 0.2, 0.7, 0.6, 0.1, 0.5, 0.45, 0.0, 1.0});
  obs_source_t* filter = obs_source_create_private("zentrelfx_filter", "ZentrelFx", settings);
  obs_data_release(settings);
  ASSERT_NE(obs_obj_get_data(filter), nullptr);
  obs_source_filter_add(source, filter);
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

  obs_source_filter_remove(source, filter);
  obs_source_release(filter);
  obs_source_release(source);
}

}  // namespace
