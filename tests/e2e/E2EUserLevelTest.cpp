// A player's own level in the real program: a level file copied into the levels folder is in the
// training list after the 57 with its picture (a broken one with its error), and played from there it
// is won with real key presses, kept under its name and followed by the list again. The screenshots
// stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/RulesFixture.h"
#include "platform/Bitmap.h"
#include "support/Process.h"
#include "support/ShaftLevel.h"
#include "support/TempDir.h"
#include "support/X11.h"

namespace kirpo {
namespace {

using test::Capture;
using test::DifferentPixels;
using test::SleepMs;

// How many pixels of the start menu's preview box (layout 20..286 x 220..410 of 640 x 480) are not
// black: a drawn level fills it, an empty box does not.
int PreviewPixels(const std::string& shot) {
  const auto b = Bitmap::Load(shot);
  if (!b) return 0;
  int lit = 0;
  for (int y = 230; y < 400; y += 4)
    for (int x = 30; x < 276; x += 4) {
      const uint32_t p = b->Pixel(x * b->Width() / 640, y * b->Height() / 480) & 0xFFFFFF;
      if (p != 0) ++lit;
    }
  return lit;
}

// The red, green and blue of a shot at a point of the 640 x 480 start menu's layout; false without a shot.
bool ColourAt(const std::string& shot, int x, int y, int& r, int& g, int& b) {
  const auto bitmap = Bitmap::Load(shot);
  if (!bitmap) return false;
  const uint32_t p = bitmap->Pixel(x * bitmap->Width() / 640, y * bitmap->Height() / 480);
  r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return true;
}

// Whether the preview box shows the broken level's dark red card.
bool ShowsBrokenCard(const std::string& shot) {
  int r, g, bl;
  return ColourAt(shot, 250, 395, r, g, bl) && r > 60 && r > g + 40 && r > bl + 30;
}

// Whether the training panel's green Start button is shown (layout 470, 260).
bool StartButtonShown(const std::string& shot) {
  int r, g, bl;
  return ColourAt(shot, 470, 260, r, g, bl) && g > 150 && g > r + 60 && g > bl + 60;
}

TEST(E2EUserLevelTest, ACopiedInLevelIsListedPlayedAndWonAndTheListComesBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script runs Xvfb)";
  const std::string artefacts = std::string(KIRPO_BINARY_DIR) + "/e2e-artefacts/user-levels/";
  std::filesystem::create_directories(artefacts);
  test::TempDir home;
  const std::string data = home.Path() + "data/KIRPO/";
  std::filesystem::create_directories(data + "levels");
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KIRPO_SOURCE_DIR) / "assets"))
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), data + e.path().filename().string());
  home.Write("data/KIRPO/levels/shaft.txt", test::LevelText(test::kShaftLevel));
  home.Write("data/KIRPO/levels/zz-broken.txt", "Typ=BACKGROUND\nTyp=Dragon,X=0,Y=0\n");

  test::Process game({KIRPO_EXE}, {{"XDG_DATA_HOME", home.Path() + "data"}, {"SDL_AUDIODRIVER", "dummy"}},
                     home.Path(), home.File("out.log"));
  const std::string window = test::FindWindow("Kirpo written by Vambrecht", 30000);
  ASSERT_FALSE(window.empty()) << home.Read("out.log");
  auto shot = [&](const std::string& name) {
    Capture("import -window " + window + " " + artefacts + name);
    return artefacts + name;
  };
  auto keys = [&](const std::string& list, int settle_ms) {
    test::FocusWindow(window);
    Capture("xdotool key --delay 120 " + list);
    SleepMs(settle_ms);
  };
  SleepMs(9000);  // the splash and the fade
  keys("Return", 2000);
  keys("Up Return", 2500);  // Training
  std::string rights;
  for (int i = 0; i < 57; ++i) rights += "Right ";
  keys(rights, 2000);
  const std::string listed = shot("training-own-level.png");
  // Without the training list nothing after this can work: stop here, with what the game said.
  ASSERT_TRUE(StartButtonShown(listed)) << home.Read("out.log");
  EXPECT_GT(PreviewPixels(listed), 100) << "no picture of the level";
  keys("Right", 1500);
  const std::string broken = shot("training-broken-level.png");
  EXPECT_TRUE(ShowsBrokenCard(broken)) << "the broken level's error is not shown";
  EXPECT_FALSE(StartButtonShown(broken)) << "a broken level cannot be started";
  EXPECT_GT(DifferentPixels(listed, broken), 2000);

  // Back to the level and started with Enter: held right wins it.
  keys("Left", 1000);
  keys("Return", 2500);
  const std::string playing = shot("playing-own-level.png");
  EXPECT_GT(DifferentPixels(listed, playing), 100000) << "the level did not come up";
  Capture("xdotool keydown Right");
  const bool won = test::WaitFor(
      [&] { return home.Read("data/KIRPO/progress.txt").find("\nmy:shaft easy 1 solved ") != std::string::npos; },
      60000);
  Capture("xdotool keyup Right");
  ASSERT_TRUE(won) << home.Read("data/KIRPO/progress.txt") << home.Read("out.log");
  EXPECT_NE(home.Read("data/KIRPO/replays/levels/shaft-easy.txt").find("# level: shaft\n"), std::string::npos);

  // After the bonus count the training list is back with the level chosen, not the next level.
  std::string back;
  const bool list_back = test::WaitFor(
      [&] {
        SleepMs(1000);
        back = shot("training-after-win.png");
        return StartButtonShown(back) && PreviewPixels(back) > 100;
      },
      15000);  // tries, each a second and a screenshot
  EXPECT_TRUE(list_back) << "not the training list with the level's picture";
  // Esc is read from the keys held at a frame: held a moment, as a player presses it.
  test::FocusWindow(window);
  Capture("xdotool keydown Escape; sleep 0.08; xdotool keyup Escape");
  EXPECT_EQ(game.Wait(15000), 0) << home.Read("out.log");
}

}  // namespace
}  // namespace kirpo
