/*
 * Builds OBS settings from a row of parameter values and attaches a ZentrelFx filter to a private
 * image source showing a picture file. The destructor detaches the filter and then releases the
 * filter and the image.
 */
#include "FilteredImage.h"

obs_data_t* SettingsOf(const Values& values) {
  obs_data_t* settings = obs_data_create();
  for (std::size_t i = 0; i < 8; ++i) obs_data_set_double(settings, settingKeys[i], values[i]);
  // Process Alpha is on only for values in [1, 2): 1.0 and 1.5 turn it on, while 0.9, 2.0 and NaN
  // leave it off.
  obs_data_set_bool(settings, settingKeys[8], values[8] >= 1.0 && values[8] < 2.0);
  return settings;
}

obs_source_t* MakeImageSource(const std::string& png) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_string(settings, "file", png.c_str());
  obs_source_t* image = obs_source_create_private("image_source", "picture", settings);
  obs_data_release(settings);
  return image;
}

FilteredImage::FilteredImage(const std::string& png, const Values& values)
    : image(MakeImageSource(png)) {
  obs_data_t* settings = SettingsOf(values);
  filter = obs_source_create_private("zentrelfx_filter", "ZentrelFx", settings);
  obs_data_release(settings);
  if (image && filter) obs_source_filter_add(image, filter);
}

FilteredImage::~FilteredImage() {
  if (image && filter) obs_source_filter_remove(image, filter);
  obs_source_release(filter);
  obs_source_release(image);
}
