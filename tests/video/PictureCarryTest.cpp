// What a clip says about showing its pictures (rotation, pixel shape, field
// order, colour tags) reaches the output through ffgl-host, as ffprobe reads
// it from both; where the output's container cannot hold it, one note says
// so.
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"
#include "MediaTools.h"

namespace {

const std::string source = "-f lavfi -i testsrc2=size=160x96:rate=25:duration=0.2 ";
const std::string x264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p ";
const std::string interlaced = "-flags +ildct+ilme ";

struct PictureCase {
  const char* name;
  std::string make;         // ffmpeg arguments before the input clip's name
  std::string retag;        // ffmpeg arguments copying that clip to the input, or none
  const char* input;        // the input's name
  const char* output;       // the output's name
  std::string options;      // more render options
  const char* entries;      // what ffprobe compares between input and output
  std::string droppedNote;  // the note when the output cannot hold it
};

// The rotation is a stream tag that encoding drops in FFmpeg 5.1, hence a
// copy that adds it.
const std::string rotate = "-c copy -metadata:s:v:0 rotate=90 ";
const char* const rotation = "stream_side_data=rotation";
const char* const pixelShape = "stream=sample_aspect_ratio,display_aspect_ratio";
const char* const fieldOrder = "stream=field_order";
const char* const colour =
    "stream=color_space,color_primaries,color_transfer,color_range,chroma_location";

const PictureCase pictureCases[] = {
    {"rotation", source + x264, rotate, "in.mp4", "out.mp4", "", rotation, ""},
    {"rotation_into_mov", source + x264, rotate, "in.mp4", "out.mov", "", rotation, ""},
    // --quiet silences the progress line, never what is lost.
    {"rotation_into_matroska", source + x264, rotate, "in.mp4", "out.mkv", "--quiet", rotation,
     "rotation (90 degrees) left out: the matroska container cannot hold it (.mp4 and .mov can)"},
    {"anamorphic", source + "-vf setsar=4/3 " + x264, "", "in.mp4", "out.mp4", "", pixelShape, ""},
    {"anamorphic_into_matroska", source + "-vf setsar=8/9 " + x264, "", "in.mp4", "out.mkv", "",
     pixelShape, ""},
    {"top_field_first", source + "-vf setfield=tff " + interlaced + x264, "", "in.mp4", "out.mp4",
     "", fieldOrder, ""},
    {"bottom_field_first", source + "-vf setfield=bff " + interlaced + x264 + "-x264opts bff=1 ",
     "", "in.mov", "out.mov", "", fieldOrder, ""},
    {"bottom_first_prores", source + "-vf setfield=bff -flags +ildct -c:v prores_ks ", "", "in.mov",
     "out.mov", "--codec prores_ks", fieldOrder, ""},
    {"bottom_first_ffv1", source + "-vf setfield=bff -c:v ffv1 ", "", "in.mkv", "out.mkv",
     "--codec ffv1", fieldOrder, ""},
    {"bt2020_pq_tags",
     source + x264 +
         "-colorspace bt2020nc -color_primaries bt2020 -color_trc smpte2084 -color_range tv "
         "-chroma_sample_location topleft ",
     "", "in.mp4", "out.mp4", "", colour, ""},
    {"full_range_smpte240m_into_matroska",
     source + x264 +
         "-colorspace smpte240m -color_primaries smpte240m -color_trc smpte240m -color_range pc ",
     "", "in.mp4", "out.mkv", "", colour, ""},
};

class PictureCarry : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureCarry, ReachesTheOutputOrIsNamed) {
  const PictureCase& c = GetParam();
  const ScratchDir dir;
  const std::string input = dir / c.input;
  const std::string output = dir / c.output;
  if (c.retag.empty()) {
    RunFfmpeg(c.make + Quote(input));
  } else {
    const std::string plain = dir / (std::string("plain_") + c.input);
    RunFfmpeg(c.make + Quote(plain));
    RunFfmpeg("-i " + Quote(plain) + " " + c.retag + Quote(input));
  }
  const std::string wanted = Probe(
      "-select_streams v:0 -show_entries " + std::string(c.entries) + " -of default=nw=1", input);
  ASSERT_NE(wanted, "") << "the input does not say it";

  const HostResult result = RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(input) + " " +
                                    c.options + " -o " + Quote(output));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string got = Probe(
      "-select_streams v:0 -show_entries " + std::string(c.entries) + " -of default=nw=1", output);
  if (c.droppedNote.empty()) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(got, wanted);
  } else {
    EXPECT_EQ(result.err, "ffgl-host render: note: " + c.droppedNote + "\n");
    EXPECT_EQ(got, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, PictureCarry, testing::ValuesIn(pictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
