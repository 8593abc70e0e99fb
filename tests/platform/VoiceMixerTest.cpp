/*
 * Tests a mixer that sums several voices of 16-bit samples into one buffer, and the audio backend
 * built on it. Each voice is started with a pointer and a count and gets an index. It ends when
 * its samples run out, and its index can then be given out again. Mix overwrites the output
 * buffer, scales it by a volume clamped to 0–100 %, and clips sums to the int16 range. The backend
 * must accept PCM WAV files of any rate, width and channel count, and return handle 0 for data
 * that is no sound.
 */
#include "platform/VoiceMixer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"

namespace kirpo {
namespace {

TEST(VoiceMixer, VolumeScalesEverySampleAndOutOfRangePercentsAreClamped) {
  const struct {
    int percent;
    int16_t out;
  } cases[] = {{100, 1000}, {50, 500}, {0, 0}, {-5, 0}, {250, 1000}};
  const std::vector<int16_t> sound(64, 1000);
  for (const auto& c : cases) {
    VoiceMixer mixer;
    mixer.SetVolume(c.percent);
    ASSERT_GE(mixer.Start(sound.data(), sound.size()), 0);
    // Starting the output at 7 shows that Mix writes rather than adds: at 100 % an adding mixer
    // would give 1007.
    std::vector<int16_t> out(16, 7);
    mixer.Mix(out.data(), out.size());
    for (int16_t s : out) EXPECT_EQ(s, c.out) << c.percent << " %";
  }
}

TEST(VoiceMixer, LoudVoicesTogetherClipInsteadOfWrapping) {
  const std::vector<int16_t> high(8, 30000), low(8, -30000);
  for (const auto* sound : {&high, &low}) {
    VoiceMixer mixer;
    ASSERT_GE(mixer.Start(sound->data(), sound->size()), 0);
    // The same sound twice sums to 30000 + 30000 = 60000, which is beyond 32767. Wrapping would
    // give -5536, so expecting 32767 (or -32768 for the negative pair) proves clipping.
    ASSERT_GE(mixer.Start(sound->data(), sound->size()), 0);
    std::vector<int16_t> out(8);
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(out[0], sound == &high ? 32767 : -32768);
  }
}

TEST(VoiceMixer, AVoiceEndsWithItsSamplesAndIsFreeAgain) {
  VoiceMixer mixer;
  const std::vector<int16_t> shorter(3, 100), longer(6, 10);
  const int a = mixer.Start(shorter.data(), shorter.size());
  const int b = mixer.Start(longer.data(), longer.size());
  ASSERT_NE(a, b);
  std::vector<int16_t> out(8, 7);
  mixer.Mix(out.data(), out.size());
  // Traced: for three samples both voices play, 100 + 10 = 110. The next three hold only the
  // longer voice's 10. The last two are 0 even though the buffer held 7.
  EXPECT_EQ(out, (std::vector<int16_t>{110, 110, 110, 10, 10, 10, 0, 0})) << "silence after both, not old samples";
  EXPECT_FALSE(mixer.Playing(a));
  EXPECT_FALSE(mixer.AnyPlaying());
  EXPECT_EQ(mixer.Start(longer.data(), longer.size()), a) << "the first free voice is taken again";
}

TEST(VoiceMixer, AllVoicesBusyRefusesAnotherAndStopFreesOne) {
  VoiceMixer mixer;
  const std::vector<int16_t> sound(100, 1);
  // Voices are handed out in index order 0 to kVoices - 1 while none is free.
  for (int v = 0; v < VoiceMixer::kVoices; ++v) ASSERT_EQ(mixer.Start(sound.data(), sound.size()), v);
  EXPECT_EQ(mixer.Start(sound.data(), sound.size()), -1);
  mixer.Stop(5);
  EXPECT_EQ(mixer.Start(sound.data(), sound.size()), 5);
  EXPECT_EQ(mixer.Start(nullptr, 4), -1);
  mixer.Stop(-1);  // harmless
  // kVoices is one past the last valid index, so this must be ignored just like -1.
  mixer.Stop(VoiceMixer::kVoices);
}

// A WAV file as a player might put one in the data folder: any rate, width and channel count.
std::vector<uint8_t> Wav(int rate, int channels, int bits, int frames) {
  // block is bytes per frame, for example 2 channels × 16 bits / 8 = 4 bytes. With that, 4800
  // frames make 19200 data bytes.
  const int block = channels * bits / 8;
  const uint32_t data_bytes = static_cast<uint32_t>(frames * block);
  std::vector<uint8_t> f;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto tag = [&](const char* t) { f.insert(f.end(), t, t + 4); };
  // The RIFF size counts everything after its own field: 4 for "WAVE", 8 + 16 for the fmt chunk
  // and 8 for the data header, hence 36 + data. Format tag 1 is plain PCM.
  tag("RIFF"), u32(36 + data_bytes), tag("WAVE"), tag("fmt "), u32(16), u16(1), u16(static_cast<uint32_t>(channels));
  u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate * block)), u16(static_cast<uint32_t>(block));
  u16(static_cast<uint32_t>(bits)), tag("data"), u32(data_bytes);
  // The samples are one repeated byte; the test only needs the data to exist in the declared
  // amount.
  f.resize(f.size() + data_bytes, bits == 8 ? 0x90 : 0x10);
  return f;
}

TEST(MixerBackend, PlaysAnyPcmWavAndRefusesWhatIsNoSound) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<AudioBackend> mixer = CreateMixerBackend();
  ASSERT_TRUE(mixer->Init());
  // Mono and stereo, 8 and 16 bits and three rates, each lasting a tenth of a second (4410 frames
  // at 44100 Hz).
  const std::vector<uint8_t> ok[] = {Wav(44100, 1, 16, 4410), Wav(22050, 2, 8, 2205), Wav(48000, 2, 16, 4800)};
  for (const auto& wav : ok) {
    const uint32_t handle = mixer->StreamCreate(wav.data(), wav.size());
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(mixer->ChannelPlay(handle));
    EXPECT_GE(mixer->ChannelGetPosition(handle), 0);
    mixer->ChannelStop(handle);
  }
  std::vector<uint8_t> truncated = Wav(44100, 1, 16, 100);
  // The full header is 44 bytes, so 30 bytes cut off the fmt chunk before its fields are complete.
  truncated.resize(30);
  const std::string text = "not a sound at all";
  const std::vector<uint8_t> bad[] = {truncated, std::vector<uint8_t>(text.begin(), text.end())};
  for (const auto& wav : bad) EXPECT_EQ(mixer->StreamCreate(wav.data(), wav.size()), 0u);
}

}  // namespace
}  // namespace kirpo
