#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kirpo {

// The operations the sound player needs from an audio library. Handles are never 0.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Opens the default output at 44.1 kHz; false when there is no usable device.
  virtual bool Init() = 0;
  // A stream of a whole sound file held in memory (the bytes must outlive it); 0 on failure.
  // The stream frees itself when its playback ends.
  virtual uint32_t StreamCreate(const uint8_t* data, size_t len) = 0;
  virtual bool ChannelPlay(uint32_t handle) = 0;
  // Negative once the handle is no longer valid (the stream ended and freed itself).
  virtual int64_t ChannelGetPosition(uint32_t handle) = 0;
  // Stops and frees the stream; harmless on a handle that is no longer valid.
  virtual void ChannelStop(uint32_t handle) = 0;
  // Resting closes the output, so no thread wakes to mix silence while the game waits; every
  // stream ends. Waking opens it again; false when it cannot be opened.
  virtual bool SetResting(bool resting) {
    (void)resting;
    return true;
  }
  // The loudness of every stream, from 0 (silent) to 100, at once and for those to come.
  virtual void SetVolume(int percent) { (void)percent; }
};

// The game's own mixer on SDL's audio output behind the six operations.
std::unique_ptr<AudioBackend> CreateMixerBackend();

}  // namespace kirpo
