/*
 * Builds a PNG contact sheet for one plug-in. RunSheet parses the options, opens the library and
 * reads its description, then lays out a Canvas with one row per non-text parameter. For each row
 * and column, RenderThumb makes a fresh instance in an offscreen GL context, renders the built-in
 * test picture through it once and reads the frame back into the canvas. The input texture, render
 * target and readback buffer are made once and reused by every thumbnail; only the instance is new
 * each time. Labels are drawn with the bitmap font, and the finished canvas is encoded and written
 * through AtomicFile.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "BitmapFont.h"
#include "Command.h"
#include "FrameClock.h"
#include "GLTarget.h"
#include "ImageCodec.h"
#include "KeptContext.h"
#include "PluginDescription.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"
#include "RenderOptions.h"
#include "glcontext/HostGL.h"
#include "glcontext/OffscreenContext.h"
#include <ffgl/HostCall.h>

// <windows.h> (through the GL headers) maps DrawText to DrawTextA.
#ifdef DrawText
#undef DrawText
#endif

namespace {

const char* const sheetUsage =
    "usage: ffgl-host sheet PLUGIN -o SHEET.png [--columns N] [--thumb WxH]\n"
    "A contact sheet of the built-in test picture: one row per numeric\n"
    "parameter, its value swept from 0 to 1 across the columns (default 6)\n"
    "with every other parameter at its default; thumbnails 160x90 by default.\n"
    "Each thumbnail is a fresh instance's frame 1 s after set-up on the fixed\n"
    "clock, so a speed parameter shows how far it moves the picture in 1 s.\n";

// Prints the message on stderr with the command's prefix and yields 1, the exit status that every
// failure path of RunSheet returns.
int Fail(const std::string& message) {
  std::fprintf(stderr, "ffgl-host sheet: %s\n", message.c_str());
  return 1;
}

struct SheetOptions {
  std::string plugin;
  std::string output;
  int columns = 6;
  int thumbWidth = 160;
  int thumbHeight = 90;
  bool help = false;
};

// Walks the arguments once; an option that takes a value consumes the next argument. When such an
// option is last, hasValue is false, so it falls through to the dash branch and is reported as
// unknown or missing its value. A repeated -o, --columns or --thumb keeps the last one, and --help
// skips the plug-in and output checks.
bool ParseSheetOptions(const CommandArgs& args, SheetOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "-o" && hasValue) {
      options.output = args[++i];
    } else if (arg == "--columns" && hasValue) {
      double number = 0.0;
      // The whole-number test comes after the range test, so 2.5 is refused and the cast cannot
      // overflow. At least 2 columns keeps the divisor columns - 1 nonzero when the values are
      // spread.
      if (!ParseNumber(args[++i], number) || number < 2 || number > 64 ||
          number != static_cast<int>(number)) {
        error = "column count '" + args[i] + "' is not a whole number from 2 to 64";
        return false;
      }
      options.columns = static_cast<int>(number);
    } else if (arg == "--thumb" && hasValue) {
      char tail = 0;
      int width = 0;
      int height = 0;
      // The trailing %c only matches when text follows WxH, which makes the count 3. So "160x90"
      // gives 2 and is taken, while "160x90px" gives 3 and is refused.
      if (std::sscanf(args[++i].c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 8 ||
          height < 8 || width > 2048 || height > 2048) {
        error = "thumbnail size '" + args[i] + "' is not WxH between 8x8 and 2048x2048";
        return false;
      }
      options.thumbWidth = width;
      options.thumbHeight = height;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option or missing value: '" + arg + "'";
      return false;
    } else if (options.plugin.empty()) {
      options.plugin = arg;
    } else {
      error = "more than one plug-in named: '" + arg + "'";
      return false;
    }
  }
  if (options.help) return true;
  if (options.plugin.empty()) {
    error = "no plug-in named";
    return false;
  }
  if (options.output.empty()) {
    error = "no output named (-o SHEET.png)";
    return false;
  }
  return true;
}

// Two decimals, as used in the column labels and the default line: 0.2 becomes "0.20".
std::string FormatValue(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

// A top-row-first RGBA8 picture the thumbnails and labels are laid into.
struct Canvas {
  int width;
  int height;
  std::vector<std::uint8_t> pixels;

  // `background` is packed with red in the top byte and alpha in the lowest, so each pixel gets
  // its four bytes in RGBA order.
  Canvas(int width, int height, std::uint32_t background)
      : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = static_cast<std::uint8_t>(background >> 24);
      pixels[i + 1] = static_cast<std::uint8_t>(background >> 16);
      pixels[i + 2] = static_cast<std::uint8_t>(background >> 8);
      pixels[i + 3] = static_cast<std::uint8_t>(background);
    }
  }

  // `thumb` top row first, thumbWidth x thumbHeight. Alpha is made opaque:
  // the sheet shows colour, and an effect's alpha may be anything.
  void Place(const std::uint8_t* thumb, int thumbWidth, int thumbHeight, int x, int y) {
    // There is no clipping: the caller's layout must keep x + thumbWidth and y + thumbHeight
    // within the canvas.
    for (int row = 0; row < thumbHeight; ++row) {
      std::uint8_t* to = pixels.data() + (static_cast<std::size_t>(y + row) * width + x) * 4;
      const std::uint8_t* from = thumb + static_cast<std::size_t>(row) * thumbWidth * 4;
      for (int column = 0; column < thumbWidth; ++column) {
        to[column * 4] = from[column * 4];
        to[column * 4 + 1] = from[column * 4 + 1];
        to[column * 4 + 2] = from[column * 4 + 2];
        to[column * 4 + 3] = 255;
      }
    }
  }

  void Text(int x, int y, const std::string& text, std::uint32_t rgba) {
    bitmapfont::DrawText(pixels.data(), width, height, x, y, text, rgba);
  }
};

constexpr std::uint32_t backgroundColour = 0x202020FFu;
constexpr std::uint32_t textColour = 0xE0E0E0FFu;
constexpr std::uint32_t dimColour = 0x909090FFu;
constexpr int margin = 8;
constexpr int gap = 4;
// A text line's height is the glyph height plus 3 pixels of spacing; it is used for the header and
// for both label lines of each row.
constexpr int lineHeight = bitmapfont::glyphHeight + 3;

// One thumbnail: a fresh instance, every parameter at its default except
// `swept` at `value`, rendered once on the fixed clock.
bool RenderThumb(const PluginLibrary& plugin, const PluginDescription& description,
                 const ParameterDescription& swept, float value, InputTexture& input,
                 RenderTarget& target, int width, int height, std::vector<std::uint8_t>& out,
                 std::string& error) {
  // BeforeSetup runs before Create and BeforeFrame(1) runs before the render. Every thumbnail
  // therefore sees the same clock sequence, whichever row or column it fills.
  FrameClock clock(1.0, false);
  clock.BeforeSetup();
  target.Prepare();
  const ViewportRecord viewport{0, 0, static_cast<std::uint32_t>(width),
                                static_cast<std::uint32_t>(height)};
  auto instance = PluginInstance::Create(plugin, viewport, error);
  if (!instance) return false;
  // Every numeric parameter is set, not only the swept one, so the others sit at their declared
  // defaults. Text parameters are skipped and keep the plug-in's own value.
  for (const ParameterDescription& param : description.parameters) {
    if (param.type == ParamTypeText) continue;
    const float number = param.index == swept.index ? value : param.defaultValue;
    char text[32];
    // Nine significant digits are enough for the text to read back as the same float.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(number));
    if (!instance->SetParameter(param, text, error)) return false;
  }
  clock.BeforeFrame(1);
  target.Prepare();
  input.Prepare();
  // Frame index 0 only labels the frame in error messages. On any early return the instance is
  // destroyed when `instance` leaves scope.
  if (!instance->RenderFrame(&input.Record(), 0, error)) return false;
  target.StartReadback();
  // `out` must hold the target's FrameBytes; the caller sizes `thumb` from it.
  if (!target.FinishReadback(out.data())) {
    error = "cannot read back a thumbnail";
    return false;
  }
  return true;
}

}  // namespace

int RunSheet(const CommandArgs& args) {
  SheetOptions options;
  std::string error;
  if (!ParseSheetOptions(args, options, error)) {
    return Fail(error + " (ffgl-host sheet --help lists the options)");
  }
  if (options.help) {
    std::fputs(sheetUsage, stdout);
    return 0;
  }
  auto plugin = PluginLibrary::Open(options.plugin, error);
  if (!plugin) return Fail(error);
  const LibraryCloser closer{*plugin};
  PluginDescription description;
  if (!ReadPluginDescription(*plugin, description, error)) return Fail(error);
  // The sheet always feeds the test picture as one input, so a plug-in that accepts none cannot be
  // shown.
  if (description.maxInputs < 1) return Fail("plug-in takes no input; sheet feeds one");
  // These pointers into description.parameters stay valid because the description is not changed
  // after this point.
  std::vector<const ParameterDescription*> rows;
  for (const ParameterDescription& param : description.parameters) {
    if (param.type != ParamTypeText) rows.push_back(&param);
  }
  if (rows.empty()) return Fail("plug-in has no numeric parameter to sweep");

  const int thumbW = options.thumbWidth;
  const int thumbH = options.thumbHeight;
  // The label column is as wide as the wider of "default 0.00" and the longest parameter name,
  // plus a gap on either side.
  int labelWidth = bitmapfont::TextWidth("default 0.00");
  for (const ParameterDescription* param : rows) {
    labelWidth = std::max(labelWidth, bitmapfont::TextWidth(param->name));
  }
  labelWidth += gap * 2;
  const int cellHeight = thumbH + lineHeight + gap;
  // With the defaults, 6 columns of 160 pixels with 4-pixel gaps take 6 * 164 - 4 = 980 pixels
  // after the label column. The final - gap drops the gap after the last column.
  const int sheetWidth = margin * 2 + labelWidth + options.columns * (thumbW + gap) - gap;
  // Leaves room for the header line and one cell per row; each cell is the thumbnail plus a
  // value-label line and a gap.
  const int sheetHeight =
      margin * 2 + lineHeight + gap + static_cast<int>(rows.size()) * cellHeight;
  Canvas canvas(sheetWidth, sheetHeight, backgroundColour);
  canvas.Text(margin, margin,
              description.name + " " + description.uniqueId +
                  " - each row sweeps one parameter from 0 to 1 - the others at default",
              textColour);

  auto context = OffscreenContext::Create(error);
  if (!context) return Fail("no GL context: " + error);
  // The GL objects below are declared after the context and its keeper, so they are destroyed
  // before them when the function returns.
  const KeepContextAtScopeEnd keepContext{context};
  HostGL gl;
  if (!gl.Load(*context)) return Fail("the GL context lacks framebuffer or shader entry points");
  // One input texture and one render target of thumbnail size serve every thumbnail, and the test
  // picture is uploaded only once.
  InputTexture input(gl);
  if (!input.Create(thumbW, thumbH, false, error)) return Fail(error);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(thumbW) * thumbH * 4);
  MakeTestPicture(thumbW, thumbH, picture.data());
  input.Upload(picture.data());
  RenderTarget target(gl);
  if (!target.Create(thumbW, thumbH, false, error)) return Fail(error);
  std::vector<std::uint8_t> thumb(target.FrameBytes());

  for (std::size_t row = 0; row < rows.size(); ++row) {
    const ParameterDescription& param = *rows[row];
    const int top = margin + lineHeight + gap + static_cast<int>(row) * cellHeight;
    // The name sits one line above the thumbnail's middle and the default value just below it, so
    // the pair is centred on the row.
    canvas.Text(margin, top + thumbH / 2 - lineHeight, param.name, textColour);
    canvas.Text(margin, top + thumbH / 2 + 2, "default " + FormatValue(param.defaultValue),
                dimColour);
    for (int column = 0; column < options.columns; ++column) {
      // Columns are spread evenly from 0 to 1: with 6 columns, column 3 gets 3 / 5 = 0.6, and the
      // last column is exactly 1.
      const float value = static_cast<float>(column) / static_cast<float>(options.columns - 1);
      if (!RenderThumb(*plugin, description, param, value, input, target, thumbW, thumbH, thumb,
                       error)) {
        return Fail(error);
      }
      const int left = margin + labelWidth + column * (thumbW + gap);
      canvas.Place(thumb.data(), thumbW, thumbH, left, top);
      const std::string label = FormatValue(value);
      // The value label is centred under its thumbnail, 2 pixels below it.
      canvas.Text(left + (thumbW - bitmapfont::TextWidth(label)) / 2, top + thumbH + 2, label,
                  textColour);
    }
  }

  std::vector<std::uint8_t> png;
  if (!EncodePng(canvas.pixels.data(), canvas.width, canvas.height, png)) {
    return Fail("cannot encode the sheet as PNG");
  }
  // The file is committed only after the whole PNG is written. The chain stops at the first step
  // that fails and reports that step's error.
  AtomicFile file;
  if (!file.Open(options.output, error) || !file.Write(png.data(), png.size(), error) ||
      !file.Commit(error)) {
    return Fail(error);
  }
  return 0;
}
