// Writes the OBS filter's English locale file from the effect's one
// definition of its parameters: each parameter's name as its label and its
// explanation as its long description, under the keys the module looks up.
//
//   zentrelfx_obs_locale OUTPUT.ini
#include <cstdio>
#include <fstream>
#include <string>

#include <colourwave/Parameters.h>

#include "FilterSettings.h"
#include "LocaleKeys.h"

namespace {

// OBS's locale files hold one quoted value per line; a text that needs
// escaping there would not come back as written, so it is refused.
bool Representable(const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\' || *c == '\n' || *c == '\r') return false;
  }
  return *text != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zentrelfx_obs_locale OUTPUT.ini\n");
    return 2;
  }
  std::string text = std::string(zentrel_obs::filterNameKey) + "=\"ZentrelFx\"\n";
  for (const auto& parameter : colourwave::parameters) {
    for (const char* field : {parameter.name, parameter.explanation}) {
      if (!Representable(field)) {
        std::fprintf(stderr,
                     "zentrelfx_obs_locale: the %s of parameter %s is empty or has a quote, "
                     "backslash or line break, which a locale file cannot hold\n",
                     field == parameter.name ? "name" : "explanation", parameter.name);
        return 1;
      }
    }
    const std::string key = zentrel_obs::SettingKey(parameter);
    text += key + "=\"" + parameter.name + "\"\n";
    text += zentrel_obs::DescriptionKey(key) + "=\"" + parameter.explanation + "\"\n";
  }
  // Whole or not at all: written beside it, then renamed.
  const std::string part = std::string(argv[1]) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "zentrelfx_obs_locale: cannot write %s\n", part.c_str());
      return 1;
    }
  }
  if (std::rename(part.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "zentrelfx_obs_locale: cannot rename %s to %s\n", part.c_str(), argv[1]);
    std::remove(part.c_str());
    return 1;
  }
  return 0;
}
