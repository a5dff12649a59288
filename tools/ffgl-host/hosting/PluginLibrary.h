#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <ffgl/HostCall.h>
#include <ffgl/Records.h>
#include <ffgl/Export.h>

// A FreeFrame GL plug-in loaded the way a host loads it: by path, with
// plugMain resolved by name. Nothing it answers is trusted by this class;
// callers check every answer.
class PluginLibrary {
 public:
  using PlugMain = MixedValue(FFGL_CALL*)(std::uint32_t code, MixedValue input, void* instance);

  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Null with a one-line reason in `error` when the file will not load or
  // has no plugMain.
  static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string& error);

  // The one way into plugMain. The raw form takes any code, known or not
  // (the validator sends unknown ones on purpose); the typed forms are what
  // a host uses, and Call32 reads the 32-bit answer of a status or count.
  MixedValue Call(std::uint32_t code, MixedValue input = 0, void* instance = nullptr) const {
    return plugMain(code, input, instance);
  }
  MixedValue Call(HostCall code, MixedValue input = 0, void* instance = nullptr) const {
    return plugMain(static_cast<std::uint32_t>(code), input, instance);
  }
  std::uint32_t Call32(HostCall code, MixedValue input = 0, void* instance = nullptr) const {
    return U32FromMixed(Call(code, input, instance));
  }
  const std::string& Path() const { return path; }

 private:
  PluginLibrary(void* handle, PlugMain plugMain, std::string path)
      : handle(handle), plugMain(plugMain), path(std::move(path)) {}

  void* handle;
  PlugMain plugMain;
  std::string path;
};
