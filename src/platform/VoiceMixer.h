#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kirpo {

// Sums the sounds that play at once into the output, in the output's own format (signed 16-bit
// mono). The game's sounds are short effects held whole in memory, so a voice is only a read
// position in samples that stay where they are while it plays. Thread-safe: the audio device's
// thread mixes while the game starts and stops voices.
class VoiceMixer {
 public:
  static constexpr int kVoices = 20;
  static constexpr int kMaxVolume = 128;

  // The voice that plays the samples from the start, or -1 when every voice is busy. The
  // samples must stay valid until the voice has ended or is stopped.
  int Start(const int16_t* samples, size_t count);
  bool Playing(int voice) const;
  void Stop(int voice);
  void StopAll();
  bool AnyPlaying() const;
  // 0 (silent) to 100 percent, at once for the voices playing and for those to come.
  void SetVolume(int percent);
  int Volume() const;  // 0 to kMaxVolume
  // Fills the output with the next frames of every voice; a voice that reaches its end is free.
  void Mix(int16_t* out, size_t frames);

 private:
  struct Voice {
    const int16_t* samples = nullptr;
    size_t count = 0;
    size_t position = 0;
  };
  mutable std::mutex mutex_;
  std::array<Voice, kVoices> voices_{};
  int volume_ = kMaxVolume;
};

}  // namespace kirpo
