// The game's own mixer on SDL's audio output. A general sound library would bring a dozen decoders
// and their libraries (2 MB of the game's memory) for ten short mono WAV effects.
#include <SDL.h>

#include <array>
#include <map>
#include <mutex>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/VoiceMixer.h"

namespace kirpo {

namespace {

constexpr int kRate = 44100;

// A WAV file in the output's format (signed 16-bit mono at 44.1 kHz), whatever its own; empty
// when SDL cannot read or convert it.
std::vector<int16_t> DecodeWav(const uint8_t* data, size_t len) {
  std::vector<int16_t> samples;
  if (len > static_cast<size_t>(INT32_MAX)) return samples;
  SDL_AudioSpec file_format;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(len)), 1, &file_format, &buffer, &bytes)) return samples;
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, file_format.format, file_format.channels, file_format.freq, AUDIO_S16SYS,
                                      1, kRate);
  if (built >= 0 && bytes > 0 && cvt.len_mult > 0 && bytes <= static_cast<Uint32>(INT32_MAX / cvt.len_mult)) {
    // Converted in place in the samples' own buffer, which holds the widest step of the conversion.
    const size_t room = static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult);
    samples.resize((room + 1) / sizeof(int16_t));
    SDL_memcpy(samples.data(), buffer, bytes);
    cvt.buf = reinterpret_cast<Uint8*>(samples.data());
    cvt.len = static_cast<int>(bytes);
    if (built == 0 || SDL_ConvertAudio(&cvt) == 0)
      samples.resize((built == 0 ? bytes : static_cast<size_t>(cvt.len_cvt)) / sizeof(int16_t));
    else
      samples.clear();
    samples.shrink_to_fit();
  }
  SDL_FreeWAV(buffer);
  return samples;
}

class MixerBackend final : public AudioBackend {
 public:
  ~MixerBackend() override {
    if (!initialised_) return;
    CloseOutput();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Init() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialised_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (!OpenOutput()) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    initialised_ = true;
    return true;
  }

  bool SetResting(bool resting) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialised_) return false;
    if (resting) {
      CloseOutput();
      return true;
    }
    return open_ || OpenOutput();
  }

  void SetVolume(int percent) override { voices_.SetVolume(percent); }

  uint32_t StreamCreate(const uint8_t* data, size_t len) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || !data || len == 0) return 0;
    // A file is decoded once; every stream of it plays the same samples.
    auto found = sounds_.find(data);
    if (found == sounds_.end()) {
      std::vector<int16_t> samples = DecodeWav(data, len);
      if (samples.empty()) return 0;
      found = sounds_.emplace(data, std::move(samples)).first;
    }
    const uint32_t handle = ++last_handle_ ? last_handle_ : ++last_handle_;
    streams_[handle] = Stream{&found->second, -1, 0};
    return handle;
  }

  bool ChannelPlay(uint32_t handle) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end() || !open_) return false;
    const std::vector<int16_t>& sound = *it->second.sound;
    const int voice = voices_.Start(sound.data(), sound.size());
    if (voice < 0) return false;
    it->second.voice = voice;
    it->second.generation = ++voice_generation_[static_cast<size_t>(voice)];
    return true;
  }

  int64_t ChannelGetPosition(uint32_t handle) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return -1;
    if (OwnsItsVoice(it->second)) return 0;
    streams_.erase(it);  // ended: the stream frees itself
    return -1;
  }

  void ChannelStop(uint32_t handle) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return;
    if (OwnsItsVoice(it->second)) voices_.Stop(it->second.voice);
    streams_.erase(it);
  }

 private:
  static void Fill(void* self, Uint8* out, int len) {
    static_cast<MixerBackend*>(self)->voices_.Mix(reinterpret_cast<int16_t*>(out),
                                                   static_cast<size_t>(len) / sizeof(int16_t));
  }
  bool OpenOutput() {
    // One channel: every sound of the game is mono and none is placed left or right, so stereo
    // would mix every sample twice. Opened without asking what the device has, SDL converts to the
    // device's format itself, so the mixer always works in this one.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &MixerBackend::Fill;
    want.userdata = this;
    if (SDL_OpenAudio(&want, nullptr) != 0) return false;
    SDL_PauseAudio(0);
    open_ = true;
    return true;
  }
  // The decoded sounds go with the output, so a resting game holds none of them.
  void CloseOutput() {
    if (!open_) return;
    SDL_CloseAudio();  // waits for the device's thread: nothing mixes from here on
    voices_.StopAll();
    sounds_.clear();
    streams_.clear();
    open_ = false;
  }
  struct Stream {
    const std::vector<int16_t>* sound;
    int voice;
    uint64_t generation;  // which of the voice's plays is this stream's
  };
  // A stream still plays while its voice plays and no later stream has taken the voice over: the
  // same sound started again on the same voice is somebody else's.
  bool OwnsItsVoice(const Stream& s) const {
    return s.voice >= 0 && voices_.Playing(s.voice) &&
           voice_generation_[static_cast<size_t>(s.voice)] == s.generation;
  }
  std::mutex mutex_;
  bool initialised_ = false;
  bool open_ = false;
  uint32_t last_handle_ = 0;
  VoiceMixer voices_;
  std::map<const uint8_t*, std::vector<int16_t>> sounds_;
  std::map<uint32_t, Stream> streams_;
  std::array<uint64_t, VoiceMixer::kVoices> voice_generation_{};
};

}  // namespace

std::unique_ptr<AudioBackend> CreateMixerBackend() { return std::make_unique<MixerBackend>(); }

}  // namespace kirpo
