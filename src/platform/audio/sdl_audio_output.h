#pragma once
// The window build's sound device: opens the default output through SDL2 and pulls stereo
// samples from a software mixer in the device's callback. Headless runs never create one.

#include <memory>
#include <string>

namespace engine {

class SoftwareMixer;

class SdlAudioOutput {
 public:
  SdlAudioOutput();
  ~SdlAudioOutput();
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the device and starts pulling from `mixer`, whose rate is set to the device's.
  // False with `error` set (and the game stays silent) when no device can be opened.
  bool Open(std::shared_ptr<SoftwareMixer> mixer, std::string* error);
  void Close();
  bool IsOpen() const;
  int sampleRate() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
