#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/null_audio.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/storage.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// A short silent 16-bit mono WAV.
void WriteWav(const fs::path& path) {
  const uint32_t rate = 22050, samples = 2205;
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  u32(o, 36 + samples * 2);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, 1);
  u32(o, rate);
  u32(o, rate * 2);
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, samples * 2);
  std::string silence(samples * 2, '\0');
  o.write(silence.data(), silence.size());
}

// An assets folder with a "Sound Effects" folder of two clips and a stray file.
class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = Assets::Root();
    root_ = fs::temp_directory_path() / ("mw_sounds_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Sound Effects");
    WriteWav(root_ / "Sound Effects" / "button_click.wav");
    WriteWav(root_ / "Sound Effects" / "word_solve.WAV");
    std::ofstream(root_ / "Sound Effects" / "readme.txt") << "not a sound";
    Assets::SetRoot(root_.string());
  }
  void TearDown() override {
    Assets::SetRoot(old_);
    fs::remove_all(root_);
  }
  std::string old_;
  fs::path root_;
};

TEST_F(SoundFolder, NullAudioKnowsClipsAndRecordsPlays) {
  NullAudio audio;
  auto names = audio.LoadFolder("Sound Effects");
  EXPECT_EQ(names, (std::vector<std::string>{"button_click", "word_solve"}));
  EXPECT_TRUE(audio.HasClip("word_solve"));
  EXPECT_FALSE(audio.HasClip("readme"));
  audio.PlayOneShot("button_click", 0.5f);
  audio.PlayOneShot("missing", 1);
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_EQ(audio.played()[0].name, "button_click");
  EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.5f);
  audio.SetMixerDb("musicVolume", -80);
  EXPECT_FLOAT_EQ(audio.MixerDb("musicVolume"), -80);
}

TEST_F(SoundFolder, SdlAudioOpensAtTheFirstAudibleSoundAndPlaysOnTheDummyDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a silent device that every machine has
  SdlAudio audio;
  auto names = audio.LoadFolder("Sound Effects");
  EXPECT_EQ(names.size(), 2u);
  EXPECT_TRUE(audio.HasClip("button_click"));
  // Sound and music off: nothing opens the device.
  audio.SetMixerDb("sfxVolume", -80);
  audio.SetMixerDb("musicVolume", -80);
  audio.PlayOneShot("button_click", 1);
  audio.PlayMusic("word_solve", 0.8f);
  EXPECT_FALSE(audio.open());
  // Music turned up: the wanted loop starts, which needs the device.
  audio.SetMixerDb("musicVolume", 0);
  if (!audio.open()) GTEST_SKIP() << "no audio driver on this machine";
  EXPECT_FLOAT_EQ(audio.Gain("musicVolume"), 1);
  audio.SetMixerDb("sfxVolume", -6);
  EXPECT_NEAR(audio.Gain("sfxVolume"), 0.501f, 0.001f);
  audio.PlayOneShot("button_click", 1);
  audio.PlayOneShot("missing", 1);  // silently nothing
  audio.StopMusic();
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

TEST(SdlAudioMix, VoicesAddUpClampLoopAndEnd) {
  std::array<SdlAudio::Voice, SdlAudio::kVoices + 1> voices{};
  auto clip = [](std::vector<int16_t> s) { return std::make_shared<const SdlAudio::Samples>(std::move(s)); };
  voices[0] = {clip({1000, 2000, 3000}), 0, 1.f, false};
  voices[1] = {clip({30000, 30000}), 0, 0.5f, false};  // 15000 each
  voices[SdlAudio::kVoices] = {clip({-100, 100}), 0, 1.f, true};  // the music loop
  voices[2] = {clip({32767, 32767, 32767, 32767, 32767}), 0, 1.f, false};
  std::vector<int16_t> out(5);
  SdlAudio::Mix(voices, out.data(), out.size());
  // Summed first, clamped once: the loud ones saturate, the last sample is the long voice
  // less the loop's -100.
  EXPECT_EQ(out, (std::vector<int16_t>{32767, 32767, 32767, 32767, 32667}));
  EXPECT_FALSE(voices[0].clip);  // ended voices are freed
  EXPECT_FALSE(voices[1].clip);
  EXPECT_FALSE(voices[2].clip);
  ASSERT_TRUE(voices[SdlAudio::kVoices].clip);
  std::vector<int16_t> next(3);
  SdlAudio::Mix(voices, next.data(), next.size());
  EXPECT_EQ(next, (std::vector<int16_t>{100, -100, 100}));  // the loop goes on from where it was
}

}  // namespace
}  // namespace mw
