// `ffgl-host sheet`: a switch gets its two states whatever --columns says,
// and a picture of one's own goes in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostRun.h"
#include "image/ImageCodec.h"

namespace {

// Renders a sheet of 16x9 thumbnails into sheet.png, overwriting it on each call, and returns its
// decoded width. A failed render gives 0 along with failed expectations.
int SheetWidth(const ScratchDir& dir, const std::string& options) {
  const std::string sheet = dir / "sheet.png";
  const HostResult result = RunHost("sheet " + Quote(ZENTREL_PLUGIN) + " --thumb 16x9 " + options +
                                    " -o " + Quote(sheet));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  std::string error;
  EXPECT_TRUE(DecodeImageFile(sheet, pixels, width, height, error)) << error;
  return width;
}

TEST(Sheet, ASwitchShowsItsTwoStatesWhateverTheColumns) {
  const ScratchDir dir;
  const std::string onlySwitch = "--only 'process alpha' ";
  // An equal width at 2 and 7 columns shows that the switch row keeps its two cells either way.
  const int two = SheetWidth(dir, onlySwitch + "--columns 2");
  EXPECT_EQ(SheetWidth(dir, onlySwitch + "--columns 7"), two);
  // A numeric row beside it sweeps all seven.
  EXPECT_GT(SheetWidth(dir, "--only 'process alpha,speed' --columns 7"), two);
}

TEST(Sheet, TakesAPictureHeldValuesAndRefusesKeyframes) {
  const ScratchDir dir;
  std::vector<std::uint8_t> picture(40 * 30 * 4, 0x80);
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(picture.data(), 40, 30, png));
  WriteFileBytes(dir / "grey.png", png);
  // A positive width shows only that the sheet rendered with the picture and the held value.
  EXPECT_GT(SheetWidth(dir, "-i " + Quote(dir / "grey.png") + " -p phase=0.1 --only speed"), 0);

  const HostResult result = RunHost("sheet " + Quote(ZENTREL_PLUGIN) +
                                    " -p phase=0s:0.1,1s:0.2 -o " + Quote(dir / "k.png"));
  EXPECT_NE(result.exitCode, 0);
  ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
  EXPECT_NE(result.err.find("give one value"), std::string::npos) << result.err;
  // The failed run leaves only the two files from the first part, listed in this order, with no
  // k.png.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>({"grey.png", "sheet.png"}));
}

}  // namespace
