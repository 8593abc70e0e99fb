// The editor's screen in the real program, headless: keys, typed text and clicks as the window system
// delivers them, the files in a real data folder.
#include "editor/EditorScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "common/Consts.h"
#include "editor/DraftSaving.h"
#include "platform/Host.h"
#include "shell/AppFixture.h"
#include "shell/Screens.h"
#include "shell/Verify.h"
#include "startmenu/StartForm.h"

namespace kirpo {
namespace {

constexpr int VK_NEXT = 34;

struct EditorScreenTest : test::AppFixture {
  std::vector<std::pair<std::string, int>> test_plays;

  EditorScreen& Editor() { return *app->GetEditor(); }
  // wired: the program's own test play; otherwise test plays are only noted.
  void Open(bool wired = false) {
    app->StartUp();
    app->RunUntil(clock->Now() + 1000);
    if (!wired)
      Editor().on_test_play = [this](const std::string& file, int difficulty) { test_plays.emplace_back(file, difficulty); };
    app->ShowEditor();
    app->RunUntil(clock->Now() + 200);
    ASSERT_EQ(app->CurrentScreen(), Screen::Editor);
  }
  void Keys(std::initializer_list<int> vks) {
    for (int vk : vks) Key(vk);
  }
  void Type(const std::string& text) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = text;
    host->Inject(e);
    app->RunUntil(clock->Now() + 100);
  }
  // A click on a point of the editor's layout (the offscreen picture is 960 x 600 like it).
  void Click(float x, float y) {
    QueueClickAt(x, y);
    app->RunUntil(clock->Now() + 200);
  }
  // A key with Ctrl held.
  void CtrlKey(int vk) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.vk = VK_CONTROL;
    host->Inject(e);
    Key(vk);
    e.type = InputEvent::Type::KeyUp;
    host->Inject(e);
    app->RunUntil(clock->Now() + 100);
  }
  void ClickTest() { Click(494 + 44, 26); }
  void ClickSave() { Click(388 + 50, 26); }
  std::string Saved(const std::string& name) { return dir.Read("data/levels/" + name + ".txt"); }
};

TEST_F(EditorScreenTest, TestSavesFirstAsksTheDifficultyAndPlaysTheSavedFile) {
  Open();
  EditorScreen& editor = Editor();
  // The blue ball (PageDown five times from the first block) two rows below the cursor's start.
  Keys({VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_DOWN, VK_DOWN, VK_RETURN});
  ASSERT_EQ(editor.Draft().At(2, 3).kind, FigureKind::BlueBall);
  // Without a door there is nothing to play: said, and nothing saved or played.
  ClickTest();
  EXPECT_EQ(editor.Message(), "A level needs a door for the blue ball.");
  EXPECT_TRUE(test_plays.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/levels")));

  Keys({VK_NEXT, VK_NEXT, VK_DOWN, VK_DOWN, VK_RETURN});
  ASSERT_EQ(editor.Draft().At(2, 5).kind, FigureKind::Door);
  ClickTest();
  ASSERT_TRUE(editor.Asking());
  EXPECT_EQ(Saved("my-level"), editor.Draft().ToLevelFile());
  // The answers: Easy, Hard, Crazy; Right from the difficulty chosen in the menu (Easy) is Hard.
  Keys({VK_RIGHT, VK_RETURN});
  ASSERT_EQ(test_plays.size(), 1u);
  EXPECT_EQ(test_plays[0].first, UserLevelPath(app->G().DataDir, "my-level"));
  EXPECT_EQ(test_plays[0].second, 1);
  // Back from the test the editor is as it was.
  app->ShowScreen(&editor.form);
  app->RunUntil(clock->Now() + 200);
  EXPECT_EQ(editor.Draft().At(2, 5).kind, FigureKind::Door);
  EXPECT_EQ(editor.CursorRow(), 5);

  // A change, and Test again: its own file is saved over without a question; Esc plays nothing.
  Keys({VK_NEXT, VK_RIGHT, VK_RETURN});
  ASSERT_EQ(editor.Draft().At(3, 5).kind, FigureKind::Mushroom);
  ClickTest();
  ASSERT_TRUE(editor.Asking());
  EXPECT_EQ(Saved("my-level"), editor.Draft().ToLevelFile());
  Keys({VK_ESCAPE});
  EXPECT_FALSE(editor.Asking());
  EXPECT_EQ(test_plays.size(), 1u);
  EXPECT_EQ(app->CurrentScreen(), Screen::Editor);
}

TEST_F(EditorScreenTest, AnotherLevelsNameAsksBeforeReplacingAndATypedNameIsChecked) {
  dir.Write("data/levels/cave.txt", "Typ=BACKGROUND\r\n");
  Open();
  EditorScreen& editor = Editor();
  Keys({VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_DOWN, VK_DOWN, VK_RETURN});
  Keys({VK_NEXT, VK_NEXT, VK_DOWN, VK_DOWN, VK_RETURN});
  // Tab to the name, the default erased, a name with a slash typed: refused with the reason.
  Key(9);
  for (size_t i = 0; i < std::string("my-level").size(); ++i) Key(VK_BACK);
  Type("a/b");
  Key(VK_RETURN);
  EXPECT_EQ(editor.Message(), "A name holds only letters A to Z, digits, '-' and '_'.");
  EXPECT_EQ(editor.Draft().Name(), "my-level");
  ClickSave();
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/levels/a/b.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/levels/my-level.txt")));

  // The name of a level that is there: asked first; N keeps the old file, Enter replaces it.
  Key(9);
  Keys({VK_BACK, VK_BACK, VK_BACK});
  Type("cave");
  Key(VK_RETURN);
  EXPECT_EQ(editor.Draft().Name(), "cave");
  ClickSave();
  ASSERT_TRUE(editor.Asking());
  Key('N');
  EXPECT_FALSE(editor.Asking());
  EXPECT_EQ(Saved("cave"), "Typ=BACKGROUND\r\n");
  ClickSave();
  ASSERT_TRUE(editor.Asking());
  Key(VK_RETURN);
  EXPECT_EQ(Saved("cave"), editor.Draft().ToLevelFile());
  EXPECT_EQ(editor.Message(), "Saved as " + UserLevelPath(app->G().DataDir, "cave"));
}

TEST_F(EditorScreenTest, OpenListsTheSavedLevelsAndLoadsTheChosenOneForEditing) {
  Open();
  EditorScreen& editor = Editor();
  const std::string& data_dir = app->G().DataDir;
  for (const char* name : {"beta", "alpha"}) {
    LevelDraft level;
    ASSERT_EQ(level.SetName(name), "");
    ASSERT_EQ(level.Place(5, 5, DraftFigure{FigureKind::BlueBall}), "");
    ASSERT_EQ(level.Place(name[0] == 'a' ? 6 : 9, 18, DraftFigure{FigureKind::Door}), "");
    ASSERT_EQ(SaveDraft(level, data_dir, false).outcome, DraftSaveResult::Outcome::Saved);
  }
  // Beside them what is no level the editor can open: a replay, a name it does not take, and one
  // level it cannot show (listed: it says why when chosen).
  dir.Write("data/levels/beta.replay.txt", "# a replay\n");
  dir.Write("data/levels/bad name!.txt", "Typ=BACKGROUND\r\n");
  dir.Write("data/levels/broken.txt", "Typ=EndGegner,X=52,Y=260,FigNr=1\r\n");
  EXPECT_EQ(SavedLevelNames(data_dir), (std::vector<std::string>{"alpha", "beta", "broken"}));

  // Something built here first: Ctrl+O asks before it is given up.
  Keys({VK_RETURN});
  ASSERT_TRUE(editor.Draft().Changed());
  CtrlKey('O');
  ASSERT_TRUE(editor.Asking());
  Key(VK_RETURN);
  EXPECT_FALSE(editor.Asking());
  // The list starts on the first name; Down, Enter opens "beta".
  Keys({VK_DOWN, VK_RETURN});
  EXPECT_EQ(editor.Draft().Name(), "beta");
  EXPECT_EQ(editor.Draft().ToLevelFile(), Saved("beta"));
  EXPECT_FALSE(editor.Draft().Changed());
  EXPECT_EQ(editor.Message(), "Opened beta");

  // Nothing unsaved now: the list at once, on "beta"; Down to "broken", which cannot be shown.
  CtrlKey('O');
  EXPECT_FALSE(editor.Asking());
  Keys({VK_DOWN, VK_RETURN});
  EXPECT_EQ(editor.Message(), "The level \"broken\" cannot be edited: Line 1: the editor has no figure \"EndGegner\".");
  EXPECT_EQ(editor.Draft().Name(), "beta");

  // Changed and saved again: its own file, so no question.
  Keys({VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_DOWN, VK_RETURN});
  ASSERT_EQ(editor.Draft().At(2, 2).kind, FigureKind::RedBall);
  ClickSave();
  EXPECT_FALSE(editor.Asking());
  EXPECT_EQ(Saved("beta"), editor.Draft().ToLevelFile());
}

// The shaft (won by holding right): the cook walks in at (1, 1) and pushes the blue ball into the
// shaft at column 6, down which it drops onto the door.
void BuildShaft(EditorScreen& editor) {
  editor.Choose(0);
  for (int row = 2; row <= 4; ++row)
    for (int col : {2, 3, 4, 5, 7, 8, 9}) editor.PlaceAt(col, row);
  editor.Choose(5);
  editor.PlaceAt(5, 1);
  editor.Choose(7);
  editor.PlaceAt(6, 4);
}

const UserLevel* Listed(const Game& g, const std::string& name) {
  for (const UserLevel& l : g.UserLevels)
    if (l.name == name) return &l;
  return nullptr;
}

TEST_F(EditorScreenTest, AWonTestPlayProvesTheLevelAndTheEditorComesBackAsItWas) {
  Open(true);
  EditorScreen& editor = Editor();
  Game& g = app->G();
  BuildShaft(editor);
  Key(9);
  for (size_t i = 0; i < std::string("my-level").size(); ++i) Key(VK_BACK);
  Type("shaft");
  Key(VK_RETURN);
  ASSERT_EQ(editor.Draft().Name(), "shaft");
  ASSERT_EQ(editor.Draft().At(6, 4).kind, FigureKind::Door);
  const std::string level = dir.File("data/levels/shaft.txt"), proof = dir.File("data/levels/shaft.replay.txt");
  const auto play = [&](bool win) {
    ClickTest();
    ASSERT_TRUE(editor.Asking());
    Key(VK_RETURN);  // Easy, the menu's difficulty
    app->RunUntil(clock->Now() + 1500);
    ASSERT_EQ(app->CurrentScreen(), Screen::Play);
    EXPECT_FALSE(g.st.Demomode);
    if (!win) {
      Key(VK_ESCAPE, 1500);
      return;
    }
    host->NoteKey(VK_RIGHT, true);
    for (int t = 0; t < 120000 && app->CurrentScreen() != Screen::Editor; t += 250) app->RunUntil(clock->Now() + 250);
    host->NoteKey(VK_RIGHT, false);
    app->RunUntil(clock->Now() + 200);
  };

  const std::string built = editor.Draft().ToLevelFile();
  const int cursor_col = editor.CursorColumn(), cursor_row = editor.CursorRow();

  // Left with Esc: said, and no proof; the save before it put the level in the training list,
  // unproved, with no restart.
  play(false);
  EXPECT_EQ(app->CurrentScreen(), Screen::Editor);
  EXPECT_EQ(editor.Message(), "Test play left: the level is not proved by it.");
  EXPECT_FALSE(std::filesystem::exists(proof));
  ASSERT_NE(Listed(g, "shaft"), nullptr);
  EXPECT_FALSE(Listed(g, "shaft")->proved);

  // Won: the replay beside the level proves it, and the editor is as it was.
  play(true);
  ASSERT_EQ(app->CurrentScreen(), Screen::Editor);
  EXPECT_EQ(editor.Message(), "Won: the level is proved.");
  EXPECT_TRUE(ReplayWinsLevel(data, level, proof));
  EXPECT_EQ(editor.Draft().ToLevelFile(), built);
  EXPECT_FALSE(editor.Draft().Changed());
  EXPECT_EQ(editor.Draft().Name(), "shaft");
  EXPECT_EQ(editor.CursorColumn(), cursor_col);
  EXPECT_EQ(editor.CursorRow(), cursor_row);
  EXPECT_EQ(g.st.Difficulty, 0);
  ASSERT_NE(Listed(g, "shaft"), nullptr);
  EXPECT_TRUE(Listed(g, "shaft")->proved);

  // An edit saved afterwards outdates the proof: the file it was made for is gone.
  editor.Choose(8);
  editor.PlaceAt(20, 10);
  ClickSave();
  EXPECT_EQ(Saved("shaft"), editor.Draft().ToLevelFile());
  EXPECT_FALSE(ReplayWinsLevel(data, level, proof));
  ASSERT_NE(Listed(g, "shaft"), nullptr);
  EXPECT_FALSE(Listed(g, "shaft")->proved);
}

}  // namespace
}  // namespace kirpo
