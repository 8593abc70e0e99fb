// A player changes a key in the start menu's options, plays with it, and finds it again after a
// restart: the real executable, real key presses. The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/X11.h"

namespace kirpo {
namespace {

using test::Capture;
using test::DifferentPixels;
using test::FindWindow;
using test::Process;
using test::SleepMs;

struct E2EOptionsTest : ::testing::Test {
  test::TempDir home;
  std::string window;
  std::unique_ptr<Process> game;
  std::string artefacts = std::string(KIRPO_BINARY_DIR) + "/e2e-artefacts/options/";

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script runs Xvfb)";
    std::filesystem::create_directories(artefacts);
  }
  void Launch() {
    game = std::make_unique<Process>(std::vector<std::string>{KIRPO_EXE},
                                     std::map<std::string, std::string>{{"XDG_DATA_HOME", home.Path() + "data"},
                                                                        {"SDL_AUDIODRIVER", "dummy"}},
                                     home.Path(), home.File("out.log"));
    window = FindWindow("Kirpo written by Vambrecht", 30000);
    ASSERT_FALSE(window.empty()) << home.Read("out.log");
    SleepMs(3000);  // faded in
  }
  std::string Shot(const std::string& name) {
    const std::string path = artefacts + name;
    Capture("import -window " + window + " " + path);
    return path;
  }
  void Keys(const std::string& keys, int settle_ms, int hold_ms = 80) {
    test::FocusWindow(window);
    for (size_t at = 0; at < keys.size();) {
      size_t end = keys.find(' ', at);
      if (end == std::string::npos) end = keys.size();
      const std::string key = keys.substr(at, end - at);
      Capture("xdotool keydown " + key + "; sleep " + std::to_string(hold_ms / 1000.0) + "; xdotool keyup " + key);
      SleepMs(250);
      at = end + 1;
    }
    SleepMs(settle_ms);
  }
  std::string Ini() { return home.Read("data/KIRPO/kirpo.ini"); }
};

TEST_F(E2EOptionsTest, AKeyChangedInTheOptionsWalksTheRunnerAndIsKeptAfterARestart) {
  Launch();
  // The attract mode, the menu, Right to the options button, Enter.
  Keys("Return", 1500);
  const std::string menu = Shot("menu.png");
  Keys("Right Return", 1200);
  const std::string options = Shot("options.png");
  EXPECT_GT(DifferentPixels(menu, options), 20000) << "the options did not open";
  // Walk right is the fourth row; its first key becomes D, in place of the right arrow.
  Keys("Down Down Down Return", 300);
  Shot("options-taking.png");
  Keys("d", 500);
  Shot("options-d.png");
  EXPECT_NE(Ini().find("KeyWalkRight=D,\r\n"), std::string::npos) << Ini();
  // A key in use elsewhere is refused, with the reason under the grid.
  Keys("Up Return d", 500);
  Shot("options-refused.png");
  EXPECT_NE(Ini().find("KeyWalkLeft=Left,\r\n"), std::string::npos) << Ini();

  // Back to the menu, a new game, and the runner walks with D (and not with the right arrow).
  Keys("BackSpace", 1200);
  Keys("Left Return", 6000);
  const std::string before = Shot("play-before.png");
  Keys("Right", 800, 1200);
  const std::string arrow = Shot("play-arrow.png");
  EXPECT_LT(DifferentPixels(before, arrow), 500) << "the right arrow still walks";
  Keys("d", 800, 1200);
  const std::string after = Shot("play-d.png");
  EXPECT_GT(DifferentPixels(arrow, after), 1500) << "the runner did not walk with D";

  Keys("Escape Return", 0);
  EXPECT_EQ(game->Wait(15000), 0) << home.Read("out.log");

  // The next start has it: the options show D in walk right's first cell.
  Launch();
  Keys("Return", 1500);
  Keys("Right Return", 1200);
  Shot("options-after-restart.png");
  EXPECT_NE(Ini().find("KeyWalkRight=D,\r\n"), std::string::npos) << Ini();
  Keys("BackSpace", 1200);
  Keys("BackSpace", 1500);
  Keys("Escape", 0);
  EXPECT_EQ(game->Wait(15000), 0) << home.Read("out.log");
}

}  // namespace
}  // namespace kirpo
