// A player's progress in the real program: a level won with real key presses leaves its progress and
// the player's replay; the training list then marks the level solved, and Watch plays the replay in
// the window until a key brings the list back. The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/RulesFixture.h"
#include "platform/Bitmap.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/X11.h"

namespace kirpo {
namespace {

using test::Capture;
using test::DifferentPixels;
using test::SleepMs;

// Held right, the runner pushes the blue ball down the shaft onto the door, whenever the key comes.
const std::vector<std::string> kBallRoom = {
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#..b.....#",  // the runner enters at column 1
    "#.##.#####",  //
    "#.##.#####",  //
    "#.##D#####",  //
    "#........#",  //
    "##########",
};

struct E2EProgressTest : ::testing::Test {
  test::TempDir home;
  std::string data, window;
  std::unique_ptr<test::Process> game;
  const std::string artefacts = std::string(KIRPO_BINARY_DIR) + "/e2e-artefacts/progress/";

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script runs Xvfb)";
    std::filesystem::create_directories(artefacts);
    data = home.Path() + "data/KIRPO/";
    std::filesystem::create_directories(data);
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KIRPO_SOURCE_DIR) / "assets"))
      std::filesystem::copy_file(e.path(), data + e.path().filename().string());
    home.Write("data/KIRPO/generatedfigures_1.txt", test::LevelText(kBallRoom));
  }
  void Start() {
    game = std::make_unique<test::Process>(
        std::vector<std::string>{KIRPO_EXE},
        std::map<std::string, std::string>{{"XDG_DATA_HOME", home.Path() + "data"}, {"SDL_AUDIODRIVER", "dummy"}},
        home.Path(), home.File("out.log"));
    window = test::FindWindow("Kirpo written by Vambrecht", 30000);
    ASSERT_FALSE(window.empty()) << home.Read("out.log");
    test::FocusWindow(window);
  }
  std::string Shot(const std::string& name) {
    Capture("import -window " + window + " " + artefacts + name);
    return artefacts + name;
  }
  void Keys(const std::string& keys, int settle_ms) { test::PressKeys(window, keys, 400, settle_ms); }
  std::string Read(const std::string& name) { return home.Read("data/KIRPO/" + name); }
};

// The colour at a point of the 960 x 600 window, where the 640 x 480 start menu is stretched over it.
uint32_t MenuPixel(const std::string& shot, float form_x, float form_y) {
  const auto b = Bitmap::Load(shot);
  if (!b) return 0;
  return b->Pixel(static_cast<int>(form_x * b->Width() / 640), static_cast<int>(form_y * b->Height() / 480)) & 0xFFFFFF;
}

// A point of the first item's solved mark off its tick, in the start menu's layout units.
constexpr float kBadgeX = 10 + 6 + 13, kBadgeY = 192 - 32 + 5;

bool Greenish(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return g > 120 && g > r + 40 && g > b + 40;
}

TEST_F(E2EProgressTest, AWonLevelIsMarkedAndItsReplayWatched) {
  // A game resumed on level 1 (Hard): held right wins it.
  home.Write("data/KIRPO/kirpo.ini", "Difficulty=1\r\nLevel=1\r\nStartLevel=1\r\nRunner=4\r\nScore=0\r\nStartMode=2\r\n");
  Start();
  Capture("xdotool keydown Right");
  const bool won = test::WaitFor([&] { return Read("progress.txt").find("\n1 hard 1 solved ") != std::string::npos; },
                                 60000);
  Capture("xdotool keyup Right");
  ASSERT_TRUE(won) << Read("progress.txt") << home.Read("out.log");
  ASSERT_TRUE(test::WaitFor([&] { return !Read("replays/1-hard.txt").empty(); }, 5000));
  const std::string replay = Read("replays/1-hard.txt");
  EXPECT_NE(replay.find("# level: 1\n# difficulty: hard\n"), std::string::npos) << replay;
  EXPECT_NE(replay.find("# result: won, score "), std::string::npos) << replay;
  EXPECT_NE(replay.find(" R\n"), std::string::npos) << replay;
  SleepMs(1500);
  Keys("Escape Return", 0);
  ASSERT_EQ(game->Wait(15000), 0) << home.Read("out.log");

  // The next start: the attract mode, the start menu, the training list on level 1 (its item 2).
  home.Write("data/KIRPO/kirpo.ini", "Difficulty=1\r\n");
  const std::string progress = Read("progress.txt");
  Start();
  SleepMs(9000);  // the splash and the fade
  Keys("Return", 2000);
  Keys("Up Return", 2000);
  Keys("Right", 1500);
  const std::string list = Shot("training-solved.png");
  // The green mark at the bottom left of the second item (a point of the badge off its tick), none on the first.
  EXPECT_TRUE(Greenish(MenuPixel(list, kBadgeX + 148, kBadgeY))) << std::hex << MenuPixel(list, kBadgeX + 148, kBadgeY);
  EXPECT_FALSE(Greenish(MenuPixel(list, kBadgeX, kBadgeY))) << std::hex << MenuPixel(list, kBadgeX, kBadgeY);

  // Watch: the level is played in the window.
  Capture("xdotool mousemove --window " + window + " " + std::to_string(470 * 960 / 640) + " " +
          std::to_string(330 * 600 / 480) + " click 1");
  SleepMs(3500);
  const std::string watch1 = Shot("watch-1.png");
  SleepMs(1500);
  const std::string watch2 = Shot("watch-2.png");
  EXPECT_GT(DifferentPixels(list, watch1), 100000) << "the level did not come up";
  EXPECT_GT(DifferentPixels(watch1, watch2), 50) << "nothing moved";
  // Any key returns to the list, as it was.
  Keys("space", 2500);
  const std::string back = Shot("training-back.png");
  EXPECT_LT(DifferentPixels(list, back), 40000) << "not the training list";
  EXPECT_TRUE(Greenish(MenuPixel(back, kBadgeX + 148, kBadgeY)));
  EXPECT_EQ(Read("progress.txt"), progress) << "watching counted as playing";
  Keys("Escape", 0);
  EXPECT_EQ(game->Wait(15000), 0) << home.Read("out.log");
}

}  // namespace
}  // namespace kirpo
