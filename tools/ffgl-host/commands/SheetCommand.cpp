/*
 * Draws a contact sheet for an effect. Each chosen numeric parameter gets a row of thumbnails,
 * each a fresh instance's frame with that parameter at one value from 0 to 1 and the others held
 * at their default, preset or -p values. Files are checked, then the plug-in is opened, rows and
 * held values chosen, the picture loaded and the sheet sized. One input texture and one render
 * target are then reused for every thumbnail, and each read-back frame is laid into a `Canvas`
 * with text labels. The sheet is written and the run's outputs committed only at the end; every
 * failure goes through `Fail`, which removes what the run wrote.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/Automation.h"
#include "automation/PluginValues.h"
#include "cli/Errors.h"
#include "commands/Command.h"
#include "files/OutputCheck.h"
#include "files/RunOutputs.h"
#include "frameio/OutputDrivers.h"
#include "hosting/FrameClock.h"
#include "hosting/GLTarget.h"
#include "hosting/HostSession.h"
#include "hosting/PluginInstance.h"
#include "image/BitmapFont.h"
#include "image/ImageCodec.h"
#include "image/TestPicture.h"
#include <ffgl/HostCall.h>

namespace {

// Removes whatever outputs the run has registered so far before reporting under "sheet".
int Fail(const std::string& message) {
  runoutputs::RemoveAll();
  return cli::Fail("sheet", message);
}

struct SheetOptions {
  std::string plugin;
  std::string output;
  std::string input;                                            // empty: the built-in test picture
  std::vector<std::pair<std::string, std::string>> parameters;  // -p, held in every thumbnail
  std::string only;    // NAME,NAME: the rows to draw; empty: all
  std::string preset;  // values by name, before the -p options
  // `--columns` takes 2 to 64, so `RowValues` never divides by zero.
  long columns = 6;
  // `--thumb` takes sides from 8x8 to 2048x2048.
  cli::Size thumb{160, 90};
  bool force = false;        // apply a preset saved from another plug-in
  bool noOverwrite = false;  // refuse a sheet that exists instead of replacing it
};

cli::CommandSpec SheetSpec(SheetOptions& o) {
  return {
      "sheet",
      "A contact sheet of a picture: one row per numeric parameter, its value swept\n"
      "from 0 to 1 across the columns (a switch shows its two states) with every\n"
      "other parameter at its default or its -p value. Each thumbnail is a fresh instance's "
      "frame 1 s after set-up on\n"
      "the fixed clock, so a speed parameter shows how far it moves the picture in 1 s.",
      {{"PLUGIN", "the plug-in library (.so or .dll)", &o.plugin}},
      {cli::Required(cli::Text("-o", "SHEET.png", "the sheet to write", o.output)),
       cli::Text("-i", "IMAGE",
                 "the picture to apply the effect to (default: the built-in\n"
                 "test picture)",
                 o.input),
       cli::Assignments("-p", "NAME=VALUE",
                        "hold a parameter at a value in every thumbnail, by name\n"
                        "(any case) or index",
                        o.parameters),
       cli::Text("--preset", "FILE.json", "hold the preset's values (before -p)", o.preset),
       cli::Flag("--force", "apply a preset saved from another plug-in", o.force),
       cli::Text("--only", "NAMES", "comma-separated parameters to give rows (default: all)",
                 o.only),
       cli::Count("--columns", "N", "values per parameter (default 6)", o.columns, 2, 64),
       cli::SizeOption("--thumb", "thumbnail size (default 160x90)", o.thumb, {8, 8}, {2048, 2048}),
       cli::Short(cli::Flag("--no-overwrite",
                            "refuse to replace a sheet that exists (default: replace\n"
                            "it, once the sheet is complete)",
                            o.noOverwrite),
                  "-n")},
      ""};
}

// Two decimals for the labels: for example, 1/3 becomes "0.33" and 1 becomes "1.00".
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

  // `background` is packed as 0xRRGGBBAA, highest byte first. For example, 0x202020FF fills each
  // pixel with 32, 32, 32, 255.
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
    // No clipping is done: the caller must keep x..x+thumbWidth and y..y+thumbHeight inside the
    // canvas.
    for (int row = 0; row < thumbHeight; ++row) {
      // The byte offset of (x, y+row), at 4 bytes a pixel, in a row of `width` pixels.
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

  // Passes the canvas size along with the pixels, so `DrawString` knows the buffer's bounds.
  void Text(int x, int y, const std::string& text, std::uint32_t rgba) {
    bitmapfont::DrawString(pixels.data(), width, height, x, y, text, rgba);
  }
};

constexpr std::uint32_t backgroundColour = 0x202020FFu;
constexpr std::uint32_t textColour = 0xE0E0E0FFu;
constexpr std::uint32_t dimColour = 0x909090FFu;
constexpr int margin = 8;
constexpr int gap = 4;
// Three pixels of spacing below each line of glyphs.
constexpr int lineHeight = bitmapfont::glyphHeight + 3;

// Every parameter's value in a thumbnail before the swept one is set: the
// preset's or -p value where one is given, else the default.
bool GatherHeld(const SheetOptions& options, const PluginDescription& description,
                std::vector<automation::ParameterValue>& held, std::string& error) {
  automation::Automation values(automation::ParametersOf(description));
  // No automation file is passed for a sheet, only the preset and the -p options.
  if (!automation::Gather(description, {options.preset, options.force, "", options.parameters},
                          values, error)) {
    return false;
  }
  // A keyframed -p such as NAME=0s:0.2,4s:0.9 gives a track with two keys, which cannot be held
  // fixed, so it is refused.
  for (const automation::Track& track : values.Tracks()) {
    if (track.keys.size() > 1) {
      error = "parameter '" + track.parameter.name + "' is held fixed in a sheet: give one value";
      return false;
    }
  }
  // The held values are read at time 0, filling in defaults for parameters with no track.
  held = automation::EveryValue(description, values.ValuesAt(0.0));
  return true;
}

// The rows: every numeric parameter, or those --only names, in its order.
bool ChooseRows(const SheetOptions& options, const PluginDescription& description,
                std::vector<const ParameterDescription*>& rows, std::string& error) {
  // Without `--only`, every non-text parameter becomes a row, switches included, in the plug-in's
  // order.
  if (options.only.empty()) {
    for (const ParameterDescription& param : description.parameters) {
      if (param.type != ParamTypeText) rows.push_back(&param);
    }
    return true;
  }
  std::size_t begin = 0;
  // Splits on commas. For "a,b", "a" is taken from 0 to 1 and "b" from 2 to 3; `begin` then
  // becomes 4 > 3 and the loop ends. A trailing comma leaves `begin` equal to the size, so one
  // more, empty, name is looked up.
  while (begin <= options.only.size()) {
    std::size_t end = options.only.find(',', begin);
    if (end == std::string::npos) end = options.only.size();
    const ParameterDescription* param =
        description.FindParameter(options.only.substr(begin, end - begin), error);
    if (param == nullptr) return false;
    if (param->type == ParamTypeText) {
      error = "parameter '" + param->name + "' takes text; a sheet sweeps numbers";
      return false;
    }
    // A name given twice, or two names for one parameter, gives one row at its first position.
    if (std::find(rows.begin(), rows.end(), param) == rows.end()) rows.push_back(param);
    begin = end + 1;
  }
  return true;
}

// The values a row shows: a switch's two states, else `columns` from 0 to 1.
std::vector<float> RowValues(const ParameterDescription& param, int columns) {
  // A switch always gets two columns, whatever `--columns` says.
  if (param.type == ParamTypeBoolean) return {0.0f, 1.0f};
  std::vector<float> values;
  for (int column = 0; column < columns; ++column) {
    // Evenly spaced from 0 to 1 inclusive. With 6 columns: 0, 0.2, 0.4, 0.6, 0.8, 1.
    values.push_back(static_cast<float>(column) / static_cast<float>(columns - 1));
  }
  return values;
}

// One thumbnail: a fresh instance, every parameter at its held value except
// `swept` at `value`, rendered once on the fixed clock.
bool RenderThumb(const HostSession& session, std::vector<automation::ParameterValue> values,
                 const ParameterDescription& swept, float value, InputTexture& input,
                 RenderTarget& target, const cli::Size& size, std::vector<std::uint8_t>& out,
                 std::string& error) {
  // A 1 fps fixed clock, started before set-up. `BeforeFrame(1)` below then puts the frame exactly
  // 1 s after set-up, as the sheet's help promises.
  FrameClock clock(1.0, false);
  clock.BeforeSetup();
  target.Prepare();
  // A new instance per thumbnail keeps state from one value from reaching the next.
  auto instance = PluginInstance::Create(session.Plugin(), size.width, size.height, error);
  if (!instance) return false;
  // `values` is a per-call copy, so the held vector is unchanged for the next thumbnail.
  values[swept.index].number = value;
  if (!automation::Send(*instance, session.Description(), values, error)) return false;
  clock.BeforeFrame(1);
  // Prepared again after the instance's set-up, before the frame itself is drawn.
  target.Prepare();
  input.Prepare();
  if (!instance->RenderFrame(&input.Record(), 0, error)) return false;
  target.StartReadback();
  // `out` must hold `target.FrameBytes()` bytes; `Sheet` sizes `thumb` that way.
  if (!target.FinishReadback(out.data())) {
    error = "cannot read back a thumbnail";
    return false;
  }
  return true;
}

int Sheet(const SheetOptions& options) {
  std::string error;
  if (options.noOverwrite) runoutputs::KeepExisting();
  // Inputs and the output are checked against each other before the plug-in is loaded or anything
  // is written.
  std::vector<RunFile> reads = {{"the plug-in", options.plugin}};
  if (!options.input.empty()) reads.push_back({"the input (-i)", options.input});
  if (!options.preset.empty()) reads.push_back({"--preset", options.preset});
  if (!CheckOutputs(reads, {{"-o", options.output}}, options.noOverwrite, error)) {
    return Fail(error);
  }
  const auto session = HostSession::Open(options.plugin, {"sheet", true, true, true}, error);
  if (!session) return Fail(error);
  const PluginDescription& description = session->Description();
  std::vector<const ParameterDescription*> rows;
  if (!ChooseRows(options, description, rows, error)) return Fail(error);
  // Empty only when every parameter takes text, or the plug-in has none.
  if (rows.empty()) return Fail("plug-in has no numeric parameter to sweep");
  std::vector<automation::ParameterValue> held;
  if (!GatherHeld(options, description, held, error)) return Fail(error);
  std::vector<std::uint8_t> picture;
  // These start at the thumbnail size, which the test picture uses. `DecodeImageFile` replaces
  // them with the file's own size.
  int pictureW = options.thumb.width;
  int pictureH = options.thumb.height;
  if (options.input.empty()) {
    picture.resize(static_cast<std::size_t>(pictureW) * pictureH * 4);
    MakeTestPicture(pictureW, pictureH, picture.data());
  } else if (!DecodeImageFile(options.input, picture, pictureW, pictureH, error)) {
    return Fail(error);
  }

  const int thumbW = options.thumb.width;
  const int thumbH = options.thumb.height;
  const int columns = static_cast<int>(options.columns);
  // As wide as the widest row: a sheet of switches alone has two columns.
  std::size_t widest = 0;
  for (const ParameterDescription* param : rows) {
    widest = std::max(widest, RowValues(*param, columns).size());
  }
  // Labels are at least as wide as "default 0.00", so the default line never overruns into the
  // first thumbnail.
  int labelWidth = bitmapfont::TextWidth("default 0.00");
  for (const ParameterDescription* param : rows) {
    labelWidth = std::max(labelWidth, bitmapfont::TextWidth(param->name));
  }
  labelWidth += gap * 2;
  const int cellHeight = thumbH + lineHeight + gap;
  // For example, with margin 8, gap 4, 6 columns of 160: 16 + labelWidth + 6 * 164 - 4 =
  // labelWidth + 996. The last gap is taken off.
  const int sheetWidth = margin * 2 + labelWidth + static_cast<int>(widest) * (thumbW + gap) - gap;
  // The height is the margins, then a title line and gap, then one cell per row: the thumbnail,
  // its value label and a gap.
  const int sheetHeight =
      margin * 2 + lineHeight + gap + static_cast<int>(rows.size()) * cellHeight;
  Canvas canvas(sheetWidth, sheetHeight, backgroundColour);
  canvas.Text(margin, margin,
              description.name + " " + description.uniqueId +
                  " - each row sweeps one parameter from 0 to 1 - the others at " +
                  (options.parameters.empty() ? "default" : "default or -p"),
              textColour);

  // The texture is created once at the picture's own size, not power-of-two, and uploaded once for
  // every thumbnail.
  InputTexture input(session->GL());
  if (!input.Create(pictureW, pictureH, false, error)) return Fail(error);
  input.Upload(picture.data());
  RenderTarget target(session->GL());
  // One target at thumbnail size serves every thumbnail, since each render reads back before the
  // next.
  if (!target.Create(thumbW, thumbH, false, error)) return Fail(error);
  std::vector<std::uint8_t> thumb(target.FrameBytes());

  for (std::size_t row = 0; row < rows.size(); ++row) {
    const ParameterDescription& param = *rows[row];
    const int top = margin + lineHeight + gap + static_cast<int>(row) * cellHeight;
    // The name sits just above the row's vertical middle, and the default value just below.
    canvas.Text(margin, top + thumbH / 2 - lineHeight, param.name, textColour);
    canvas.Text(margin, top + thumbH / 2 + 2, "default " + FormatValue(param.defaultValue),
                dimColour);
    const std::vector<float> values = RowValues(param, columns);
    for (int column = 0; column < static_cast<int>(values.size()); ++column) {
      const float value = values[column];
      if (!RenderThumb(*session, held, param, value, input, target, options.thumb, thumb, error)) {
        return Fail(error);
      }
      // Column x positions follow the label column, one thumbnail plus a gap apart.
      const int left = margin + labelWidth + column * (thumbW + gap);
      canvas.Place(thumb.data(), thumbW, thumbH, left, top);
      const std::string label = FormatValue(value);
      // The value label is centred under its thumbnail.
      canvas.Text(left + (thumbW - bitmapfont::TextWidth(label)) / 2, top + thumbH + 2, label,
                  textColour);
    }
  }

  // The canvas pixels are moved out here. Commit runs only if the picture was written, and either
  // failing removes the run's outputs.
  if (!WritePicture(options.output, std::move(canvas.pixels), canvas.width, canvas.height, error) ||
      !runoutputs::Commit(error)) {
    return Fail(error);
  }
  return 0;
}

}  // namespace

int RunSheet(const CommandArgs& args) { return cli::RunCommand(args, SheetSpec, Sheet); }
