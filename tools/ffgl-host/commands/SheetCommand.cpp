#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/Errors.h"
#include "commands/Command.h"
#include "frameio/AtomicFile.h"
#include "frameio/RunOutputs.h"
#include "hosting/FrameClock.h"
#include "hosting/GLTarget.h"
#include "hosting/HostSession.h"
#include "hosting/PluginInstance.h"
#include "image/BitmapFont.h"
#include "image/ImageCodec.h"
#include "image/TestPicture.h"
#include <ffgl/HostCall.h>

namespace {

int Fail(const std::string& message) { return cli::Fail("sheet", message); }

struct SheetOptions {
  std::string plugin;
  std::string output;
  long columns = 6;
  cli::Size thumb{160, 90};
};

cli::CommandSpec SheetSpec(SheetOptions& o) {
  return {"sheet",
          "A contact sheet of the built-in test picture: one row per numeric parameter,\n"
          "its value swept from 0 to 1 across the columns with every other parameter at\n"
          "its default. Each thumbnail is a fresh instance's frame 1 s after set-up on\n"
          "the fixed clock, so a speed parameter shows how far it moves the picture in 1 s.",
          {{"PLUGIN", "the plug-in library (.so or .dll)", &o.plugin}},
          {cli::Required(cli::Text("-o", "SHEET.png", "the sheet to write", o.output)),
           cli::Count("--columns", "N", "values per parameter (default 6)", o.columns, 2, 64),
           cli::SizeOption("--thumb", "thumbnail size (default 160x90)", o.thumb, {8, 8},
                           {2048, 2048})},
          ""};
}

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
    bitmapfont::DrawString(pixels.data(), width, height, x, y, text, rgba);
  }
};

constexpr std::uint32_t backgroundColour = 0x202020FFu;
constexpr std::uint32_t textColour = 0xE0E0E0FFu;
constexpr std::uint32_t dimColour = 0x909090FFu;
constexpr int margin = 8;
constexpr int gap = 4;
constexpr int lineHeight = bitmapfont::glyphHeight + 3;

// One thumbnail: a fresh instance, every parameter at its default except
// `swept` at `value`, rendered once on the fixed clock.
bool RenderThumb(const HostSession& session, const ParameterDescription& swept, float value,
                 InputTexture& input, RenderTarget& target, const cli::Size& size,
                 std::vector<std::uint8_t>& out, std::string& error) {
  FrameClock clock(1.0, false);
  clock.BeforeSetup();
  target.Prepare();
  auto instance = PluginInstance::Create(session.Plugin(), size.width, size.height, error);
  if (!instance) return false;
  for (const ParameterDescription& param : session.Description().parameters) {
    if (param.type == ParamTypeText) continue;
    const float number = param.index == swept.index ? value : param.defaultValue;
    if (!instance->SetNumber(param, number, error)) return false;
  }
  clock.BeforeFrame(1);
  target.Prepare();
  input.Prepare();
  if (!instance->RenderFrame(&input.Record(), 0, error)) return false;
  target.StartReadback();
  if (!target.FinishReadback(out.data())) {
    error = "cannot read back a thumbnail";
    return false;
  }
  return true;
}

int Sheet(const SheetOptions& options) {
  std::string error;
  const auto session = HostSession::Open(options.plugin, {"sheet", true, true, true}, error);
  if (!session) return Fail(error);
  const PluginDescription& description = session->Description();
  std::vector<const ParameterDescription*> rows;
  for (const ParameterDescription& param : description.parameters) {
    if (param.type != ParamTypeText) rows.push_back(&param);
  }
  if (rows.empty()) return Fail("plug-in has no numeric parameter to sweep");

  const int thumbW = options.thumb.width;
  const int thumbH = options.thumb.height;
  const int columns = static_cast<int>(options.columns);
  int labelWidth = bitmapfont::TextWidth("default 0.00");
  for (const ParameterDescription* param : rows) {
    labelWidth = std::max(labelWidth, bitmapfont::TextWidth(param->name));
  }
  labelWidth += gap * 2;
  const int cellHeight = thumbH + lineHeight + gap;
  const int sheetWidth = margin * 2 + labelWidth + columns * (thumbW + gap) - gap;
  const int sheetHeight =
      margin * 2 + lineHeight + gap + static_cast<int>(rows.size()) * cellHeight;
  Canvas canvas(sheetWidth, sheetHeight, backgroundColour);
  canvas.Text(margin, margin,
              description.name + " " + description.uniqueId +
                  " - each row sweeps one parameter from 0 to 1 - the others at default",
              textColour);

  InputTexture input(session->GL());
  if (!input.Create(thumbW, thumbH, false, error)) return Fail(error);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(thumbW) * thumbH * 4);
  MakeTestPicture(thumbW, thumbH, picture.data());
  input.Upload(picture.data());
  RenderTarget target(session->GL());
  if (!target.Create(thumbW, thumbH, false, error)) return Fail(error);
  std::vector<std::uint8_t> thumb(target.FrameBytes());

  for (std::size_t row = 0; row < rows.size(); ++row) {
    const ParameterDescription& param = *rows[row];
    const int top = margin + lineHeight + gap + static_cast<int>(row) * cellHeight;
    canvas.Text(margin, top + thumbH / 2 - lineHeight, param.name, textColour);
    canvas.Text(margin, top + thumbH / 2 + 2, "default " + FormatValue(param.defaultValue),
                dimColour);
    for (int column = 0; column < columns; ++column) {
      const float value = static_cast<float>(column) / static_cast<float>(columns - 1);
      if (!RenderThumb(*session, param, value, input, target, options.thumb, thumb, error)) {
        return Fail(error);
      }
      const int left = margin + labelWidth + column * (thumbW + gap);
      canvas.Place(thumb.data(), thumbW, thumbH, left, top);
      const std::string label = FormatValue(value);
      canvas.Text(left + (thumbW - bitmapfont::TextWidth(label)) / 2, top + thumbH + 2, label,
                  textColour);
    }
  }

  std::vector<std::uint8_t> png;
  if (!EncodePng(canvas.pixels.data(), canvas.width, canvas.height, png)) {
    return Fail("cannot encode the sheet as PNG");
  }
  AtomicFile file;
  if (!file.Open(options.output, error) || !file.Write(png.data(), png.size(), error) ||
      !file.Commit(error)) {
    return Fail(error);
  }
  runoutputs::KeepAll();
  return 0;
}

}  // namespace

int RunSheet(const CommandArgs& args) { return cli::RunCommand(args, SheetSpec, Sheet); }
