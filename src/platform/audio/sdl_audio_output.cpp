/*
 * Connects a SoftwareMixer to the default SDL output. Open starts the audio subsystem, stores the
 * mixer, opens the device and unpauses it; from then on SDL calls Pull on its own thread for each
 * block. Close undoes whichever of those steps were reached, so Open calls it before starting and
 * after a failure.
 */
#include "platform/audio/sdl_audio_output.h"

#include <SDL.h>

#include "platform/audio/software_mixer.h"
#include "platform/core/log.h"

namespace engine {

struct SdlAudioOutput::Impl {
  SDL_AudioDeviceID device = 0;
  int rate = 0;
  bool subsystem = false;
  std::shared_ptr<SoftwareMixer> mixer;

  // The device's thread.
  static void Pull(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<Impl*>(user);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    self->mixer->Render(reinterpret_cast<float*>(stream), frames);
  }
};

SdlAudioOutput::SdlAudioOutput() : impl_(std::make_unique<Impl>()) {}

SdlAudioOutput::~SdlAudioOutput() {
  Close();
}

bool SdlAudioOutput::Open(std::shared_ptr<SoftwareMixer> mixer, std::string* error) {
  Close();
  auto fail = [&](const std::string& what) {
    // The message is built before Close runs, because the SDL calls in there could replace the
    // text SDL_GetError returns.
    if (error) *error = what + ": " + SDL_GetError();
    Close();
    return false;
  };
  if (!mixer) {
    if (error) *error = "no mixer to play from";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("cannot start SDL audio");
  impl_->subsystem = true;
  impl_->mixer = std::move(mixer);

  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Impl::Pull;
  want.userdata = impl_.get();
  // Just the rate may differ from the request. SDL converts the rest, so Pull can count on stereo
  // floats, 8 bytes a frame.
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (impl_->device == 0) return fail("cannot open the sound device");
  impl_->rate = have.freq;
  impl_->mixer->SetSampleRate(have.freq);
  // A device opens paused, so the mixer has its rate before the first callback.
  SDL_PauseAudioDevice(impl_->device, 0);
  Log::Infof("Sound device open: {} Hz, {} frames a block", have.freq, have.samples);
  return true;
}

// The device has to go before the mixer, which Pull uses without a null check.
void SdlAudioOutput::Close() {
  if (impl_->device != 0) {
    SDL_CloseAudioDevice(impl_->device);  // waits for a running callback to finish
    impl_->device = 0;
  }
  if (impl_->subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->subsystem = false;
  }
  impl_->mixer.reset();
  impl_->rate = 0;
}

bool SdlAudioOutput::IsOpen() const {
  return impl_->device != 0;
}

int SdlAudioOutput::sampleRate() const {
  return impl_->rate;
}

}  // namespace engine
