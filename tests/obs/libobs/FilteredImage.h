#pragma once

#include <obs.h>

#include <string>

#include "ParameterValues.h"

// OBS settings holding `values`; Process Alpha is a checkbox, on from 1.
obs_data_t* SettingsOf(const Values& values);

// OBS's image source showing a picture file, with a ZentrelFx filter on it.
class FilteredImage {
 public:
  FilteredImage(const std::string& png, const Values& values);
  ~FilteredImage();
  FilteredImage(const FilteredImage&) = delete;
  FilteredImage& operator=(const FilteredImage&) = delete;

  obs_source_t* Image() const { return image; }
  obs_source_t* Filter() const { return filter; }
  // Whether the module made the filter: OBS makes a source even when the
  // filter's create fails, and then passes frames through.
  bool FilterMade() const { return filter && obs_obj_get_data(filter); }

 private:
  obs_source_t* image = nullptr;
  obs_source_t* filter = nullptr;
};

// An image source alone.
obs_source_t* MakeImageSource(const std::string& png);
