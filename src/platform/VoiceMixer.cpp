/*
 * Start claims the lowest free slot, Mix reads every busy slot forward one sample a frame and
 * empties a slot once its position reaches its count, and Playing reports whether a slot still
 * holds samples. Every method takes the one mutex, so the audio thread's Mix never runs between
 * steps of the game's calls.
 */
#include "platform/VoiceMixer.h"

#include <algorithm>
#include <limits>

namespace kirpo {

int VoiceMixer::Start(const int16_t* samples, size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!samples || count == 0) return -1;
  for (int v = 0; v < kVoices; ++v) {
    Voice& voice = voices_[static_cast<size_t>(v)];
    // A slot is free exactly when its samples pointer is null, which Stop, StopAll and Mix all
    // leave behind.
    if (voice.samples) continue;
    voice = Voice{samples, count, 0};
    return v;
  }
  return -1;
}

bool VoiceMixer::Playing(int voice) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voice >= 0 && voice < kVoices && voices_[static_cast<size_t>(voice)].samples != nullptr;
}

void VoiceMixer::Stop(int voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (voice >= 0 && voice < kVoices) voices_[static_cast<size_t>(voice)] = Voice{};
}

void VoiceMixer::StopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.fill(Voice{});
}

bool VoiceMixer::AnyPlaying() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples != nullptr; });
}

void VoiceMixer::SetVolume(int percent) {
  std::lock_guard<std::mutex> lock(mutex_);
  // 50 percent gives 50 * 128 / 100 = 64, half of kMaxVolume; -5 counts as 0 and 300 as 100.
  volume_ = std::clamp(percent, 0, 100) * kMaxVolume / 100;
}

int VoiceMixer::Volume() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return volume_;
}

void VoiceMixer::Mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fill(out, out + frames, int16_t{0});
  // Summed at full width and scaled once, so several loud effects together clip instead of
  // wrapping round into a crack.
  constexpr int32_t kLow = std::numeric_limits<int16_t>::min();
  constexpr int32_t kHigh = std::numeric_limits<int16_t>::max();
  for (size_t i = 0; i < frames; ++i) {
    int32_t sum = 0;
    for (Voice& v : voices_) {
      if (!v.samples) continue;
      sum += v.samples[v.position];
      if (++v.position == v.count) v = Voice{};
    }
    // A frame whose sum is zero keeps the zero fill. Two voices at 30000 sum to 60000, which at
    // full volume clamps to 32767.
    if (sum != 0) out[i] = static_cast<int16_t>(std::clamp(sum * volume_ / kMaxVolume, kLow, kHigh));
  }
}

}  // namespace kirpo
