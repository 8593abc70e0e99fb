// The level editor in the real executable: opened from the start menu, a level built with keys and
// the mouse, a refusal, the name typed, saved, and the file checked. The screenshots stay in the
// build folder as artefacts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/X11.h"

namespace kirpo {
namespace {

struct E2EEditorTest : ::testing::Test {
  // The window's size: the editor's 960 x 600 layout is stretched over it.
  int width = 960, height = 600;
  std::string artefacts = std::string(KIRPO_BINARY_DIR) + "/e2e-artefacts/editor/";
  test::TempDir home;
  std::unique_ptr<test::Process> game;
  std::string window;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script runs Xvfb)";
    std::filesystem::create_directories(artefacts);
    game = std::make_unique<test::Process>(std::vector<std::string>{KIRPO_EXE},
                                     std::map<std::string, std::string>{{"XDG_DATA_HOME", home.Path() + "data"},
                                                                        {"SDL_AUDIODRIVER", "dummy"}},
                                     home.Path(), home.File("out.log"));
    window = test::FindWindow("Kirpo written by Vambrecht", 30000);
    ASSERT_FALSE(window.empty()) << home.Read("out.log");
    test::SleepMs(3000);  // faded in
    const std::string size = test::WindowSize(window);
    ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
  }
  std::string Shot(const std::string& name) {
    const std::string path = artefacts + name;
    test::Capture("import -window " + window + " " + path);
    return path;
  }
  void Keys(const std::string& keys, int settle_ms) { test::PressKeys(window, keys, 200, settle_ms); }
  // A point of the editor's 960 x 600 layout, which fills the window, in window pixels "x y".
  std::string At(float x, float y) const {
    return std::to_string(static_cast<int>(x * static_cast<float>(width) / 960)) + " " +
           std::to_string(static_cast<int>(y * static_cast<float>(height) / 600));
  }
  void Click(float x, float y) {
    test::Capture("xdotool mousemove --window " + window + " " + At(x, y) + " click 1");
    test::SleepMs(400);
  }
  // The middle of a field cell and of a palette entry, in layout units.
  void ClickCell(int col, int row) { Click(col * 26.0f + 13, 79 + row * 26.0f + 13); }
  void ClickPalette(int index) { Click(840 + (index % 2) * 58.0f + 29, 79 + (index / 2) * 60.0f + 30); }
  std::string LevelFile(const std::string& name) { return home.Path() + "data/KIRPO/levels/" + name + ".txt"; }
};

TEST_F(E2EEditorTest, ALevelBuiltWithKeysAndMouseIsSavedAsALevelFile) {
  Keys("Return", 1500);
  const std::string menu = Shot("menu.png");
  Keys("Left", 300);
  const std::string editor_button = Shot("menu-editor-button.png");
  Keys("Return", 1500);
  const std::string empty = Shot("editor-empty.png");
  EXPECT_GT(test::DifferentPixels(menu, empty), 50000) << "the editor did not come up";

  // Keys: PageDown five times from the first block is the blue ball; the cursor starts right of the
  // start, two rows down is cell (2, 3). Five further is the patroller walking right, at (7, 5).
  Keys("Next Next Next Next Next Down Down Return", 300);
  Keys("Next Next Next Next Next Right Right Right Right Right Down Down Return", 300);
  // The mouse: the door from the palette, then a click on the bottom row.
  ClickPalette(7);
  ClickCell(10, 18);
  // A block with the mouse, dragged over three cells of row 17: one press paints them all.
  ClickPalette(2);
  test::Capture("xdotool mousemove --window " + window + " " + At(10 * 26 + 13, 79 + 17 * 26 + 13) + " mousedown 1" +
          " mousemove --window " + window + " " + At(11 * 26 + 13, 79 + 17 * 26 + 13) + " mousemove --window " +
          window + " " + At(12 * 26 + 13, 79 + 17 * 26 + 13) + " mouseup 1");
  test::SleepMs(400);
  const std::string built = Shot("editor-built.png");
  EXPECT_GT(test::DifferentPixels(empty, built), 500) << "nothing was placed";

  // A second blue ball is refused, and the reason is shown.
  ClickPalette(5);
  ClickCell(20, 10);
  const std::string refused = Shot("editor-refused.png");
  EXPECT_GT(test::DifferentPixels(built, refused), 200) << "no reason shown";

  // The name: Tab to the field, the default erased, a new one typed, Enter back to the field.
  Keys("Tab", 200);
  Keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace", 200);
  test::FocusWindow(window);
  test::Capture("xdotool type --delay 120 'cave-one'");
  Keys("Return", 300);
  Shot("editor-named.png");
  // Save, with the button.
  Click(388 + 54, 26);
  // The pointer off the buttons, so no hint comes between the pictures that follow.
  test::Capture("xdotool mousemove --window " + window + " " + At(500, 590));
  test::SleepMs(500);
  const std::string saved = Shot("editor-saved.png");

  std::string file;
  ASSERT_TRUE(test::WaitFor([&] { return std::filesystem::exists(LevelFile("cave-one")); }, 5000))
      << home.Read("out.log");
  file = home.Read("data/KIRPO/levels/cave-one.txt");
  EXPECT_NE(file.find("Typ=bball,X=104,Y=312,"), std::string::npos) << file;
  EXPECT_NE(file.find("Typ=door,X=520,Y=1092,"), std::string::npos) << file;
  EXPECT_NE(file.find("Typ=kmonster,X=364,Y=416,Ebene=1,Hoehe=1,Richtung=Ost,FigNr=11,"), std::string::npos) << file;
  for (int col : {10, 11, 12})
    EXPECT_NE(file.find("Typ=stein,X=" + std::to_string(col * 52) + ",Y=1040,Ebene=1,Hoehe=1,Richtung=null,FigNr=43,"),
              std::string::npos)
        << file;
  EXPECT_EQ(file.find("X=1040,Y=676"), std::string::npos) << "the refused ball was written";

  // A change (Ctrl+Z takes the last block back), then Esc: the editor asks first; another key keeps
  // editing, Esc again leaves.
  test::FocusWindow(window);
  test::Capture("xdotool key ctrl+z");
  test::SleepMs(300);
  const std::string changed = Shot("editor-changed.png");
  EXPECT_GT(test::DifferentPixels(saved, changed), 200) << "undo changed nothing";
  Keys("Escape", 500);
  const std::string asked = Shot("editor-leave-question.png");
  EXPECT_GT(test::DifferentPixels(changed, asked), 2000) << "no question";
  Keys("n", 500);
  EXPECT_LT(test::DifferentPixels(changed, Shot("editor-kept.png")), 2000) << "the question did not go";
  Keys("Escape", 500);
  Keys("Escape", 1500);
  const std::string back = Shot("menu-again.png");
  // Back in the start menu, the focus still on the Editor button.
  EXPECT_LT(test::DifferentPixels(editor_button, back), 2000) << "not back in the start menu";
  // The file stays as saved: leaving without saving writes nothing.
  EXPECT_EQ(home.Read("data/KIRPO/levels/cave-one.txt"), file);
  Keys("Escape", 0);
  EXPECT_EQ(game->Wait(15000), 0) << home.Read("out.log");
}

}  // namespace
}  // namespace kirpo
