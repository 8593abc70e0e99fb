// The editor's level, built through its operations, saved, and read by the game's own loader.
#include "editor/LevelDraft.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "editor/DraftSaving.h"
#include "levels/LevelLoader.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "sprites/FigureFixture.h"

namespace kirpo {
namespace {

// Palette figures shared by the tests; the ice block takes its figure number, and the patroller
// its direction and flag, which the loader check later sees as a west-facing patroller that comes
// on Easy.
const DraftFigure kBlueBall{FigureKind::BlueBall};
const DraftFigure kRedBall{FigureKind::RedBall};
const DraftFigure kDoor{FigureKind::Door};
const DraftFigure kMushroom{FigureKind::Mushroom};
const DraftFigure kStart{FigureKind::Start};
const DraftFigure kIce43{FigureKind::Block, 43};
const DraftFigure kPatrollerLeftEasy{FigureKind::Patroller, 0, RiWest, true};
const DraftFigure kHunter{FigureKind::Hunter};

// A level file read for editing, its text left in *text.
std::optional<LevelDraft> ReadForEditing(const std::string& path, std::string* text, std::string* error) {
  // EXPECT rather than ASSERT because gtest's ASSERT only works in a void function; after a failed
  // read the parse still runs and reports its own error.
  EXPECT_TRUE(ReadFileText(path, *text)) << path;
  // The text is kept for the caller, so a test can compare the draft written out again with the
  // file byte for byte.
  return LevelDraft::FromLevelFile(*text, error);
}

// Field column and row of a sprite the loader made (its place includes the field origin).
std::pair<int, int> CellOf(const TSprite& s) {
  // Integer division by the cell size maps a sprite at its cell's top-left corner to exactly that
  // cell; the field origin comes off Y first, then FirstFieldRow, so the rows match the draft's
  // rows. The mapped lambda below does the same in reverse.
  return {static_cast<int>(s.X) / CellSize, (static_cast<int>(s.Y) - FieldOriginY) / CellSize - LevelDraft::FirstFieldRow};
}

// One level goes through the whole path: built by Place, saved under its name, loaded by the
// game's loader on Easy and on Crazy, and read back for editing.
TEST(LevelDraftTest, ABuiltLevelIsSavedAndLoadedByTheGamesLoader) {
  LevelDraft draft;
  // Draft operations report a refusal as a message; an empty string means done.
  ASSERT_EQ(draft.SetName("First_try"), "");
  // A ledge, the ball on it, the door below, a monster in its row, a mushroom and a hunter.
  for (int c = 3; c <= 8; ++c) ASSERT_EQ(draft.Place(c, 6, kIce43), "");
  ASSERT_EQ(draft.Place(5, 5, kBlueBall), "");
  ASSERT_EQ(draft.Place(12, 18, kDoor), "");
  ASSERT_EQ(draft.Place(20, 18, kPatrollerLeftEasy), "");
  ASSERT_EQ(draft.Place(2, 5, kMushroom), "");
  ASSERT_EQ(draft.Place(28, 10, kHunter), "");
  ASSERT_EQ(draft.Place(9, 9, kRedBall), "");
  // Changed holds after edits and is cleared by a successful save.
  EXPECT_TRUE(draft.Changed());

  test::GameInDir env;
  const DraftSaveResult saved = SaveDraft(draft, env.dir.Path(), false);
  ASSERT_EQ(saved.outcome, DraftSaveResult::Outcome::Saved) << saved.message;
  EXPECT_EQ(saved.path, env.dir.Path() + "levels/First_try.txt");
  EXPECT_FALSE(draft.Changed());

  // The real loader reads the file as one of the game's levels, on Easy: the patroller marked for
  // every difficulty comes, the hunter (Crazy only) does not.
  Game& g = env.g();
  // Each listed figure number gets a plain 52 by 52 picture so the loader finds an image for every
  // sprite it makes.
  for (int fig : {1, 2, 10, 11, 13, 17, 19, 41, 42, 43, 44, 45}) test::WriteFigure(env.dir, fig, 52, 52, 0xFF3366CCu);
  test::LoadFigures(g);
  // Copying the saved file to level 3's path makes the loader treat it as one of the game's
  // levels, and Level is set to match.
  std::filesystem::copy_file(saved.path, LevelFilePath(env.dir.Path(), 3));
  g.st.Level = 3;
  g.st.Difficulty = 0;
  ASSERT_NO_THROW(LoadLevelFile(g));
  std::map<int, std::vector<std::pair<int, int>>> cells;
  // Cells are grouped by sprite type; a type that was never loaded reads as an empty list through
  // operator[].
  for (const TSprite& s : g.world.Sprites()) cells[s.Typ].push_back(CellOf(s));
  using Cells = std::vector<std::pair<int, int>>;
  EXPECT_EQ(cells[TypBBall], (Cells{{5, 5}}));
  EXPECT_EQ(cells[TypDoor], (Cells{{12, 18}}));
  EXPECT_EQ(cells[TypKMonster], (Cells{{20, 18}}));
  EXPECT_EQ(cells[TypPilz], (Cells{{2, 5}}));
  EXPECT_EQ(cells[TypRBall], (Cells{{9, 9}}));
  EXPECT_TRUE(cells[TypGMonster].empty());
  // The patroller keeps the west direction it was placed with, through both the save and the load.
  for (const TSprite& s : g.world.Sprites()) {
    if (s.Typ == TypKMonster) {
      EXPECT_EQ(s.TypDirection, RiWest);
    }
  }
  // The blocks went into the occupancy map (at their cell's top-left corner): the ledge and the wall,
  // and nothing under the ledge.
  const auto mapped = [&g](int col, int row) {
    return g.world.SpriteAt(static_cast<float>(col * CellSize),
                            static_cast<float>((row + LevelDraft::FirstFieldRow) * CellSize + FieldOriginY)) != nullptr;
  };
  EXPECT_TRUE(mapped(3, 6));
  EXPECT_TRUE(mapped(8, 6));
  // (0, 0) and (31, 19) are corners of the outer wall, which the test never placed: the draft
  // holds the wall itself and it reaches the map through the file.
  EXPECT_TRUE(mapped(0, 0));
  EXPECT_TRUE(mapped(31, 19));
  // (5, 7) is the cell under the ledge; the ball stands above it at (5, 5).
  EXPECT_FALSE(mapped(5, 7));

  // On Crazy the hunter comes too.
  g.st.Difficulty = 2;
  // The world is emptied first so the Crazy load does not add to the sprites of the Easy load.
  g.world.ClearList();
  ASSERT_NO_THROW(LoadLevelFile(g));
  int hunters = 0;
  // The bool adds as 0 or 1, so exactly one hunter must come.
  for (const TSprite& s : g.world.Sprites()) hunters += s.Typ == TypGMonster;
  EXPECT_EQ(hunters, 1);

  // Read back for editing, it is the same level.
  std::string text, error;
  const std::optional<LevelDraft> back = ReadForEditing(saved.path, &text, &error);
  ASSERT_TRUE(back) << error;
  // Comparing the written texts shows that save followed by read loses nothing the draft writes.
  EXPECT_EQ(back->ToLevelFile(), draft.ToLevelFile());
}

// Three figures are placed first so that collisions, second balls and second doors can be tried
// against them.
TEST(LevelDraftTest, RefusedOperationsSayWhyAndChangeNothing) {
  LevelDraft draft;
  ASSERT_EQ(draft.Place(5, 5, kBlueBall), "");
  ASSERT_EQ(draft.Place(6, 5, kDoor), "");
  ASSERT_EQ(draft.Place(7, 5, kMushroom), "");
  // The level text is taken once; after every refusal it must be the same, so no refused operation
  // changes the level.
  const std::string before = draft.ToLevelFile();
  // From these cases the field is 32 columns by 20 rows: columns 0 and 31 and rows 0 and 19 are
  // the wall, 32 and -1 lie outside, and the start is at (1, 1).
  struct Case {
    const char* what;
    std::function<std::string()> op;
    const char* reason;
  } cases[] = {
      {"a second blue ball", [&] { return draft.Place(9, 9, kBlueBall); }, "A level has one blue ball."},
      {"a second door", [&] { return draft.Place(9, 9, kDoor); }, "A level has one door."},
      {"a second start", [&] { return draft.Place(9, 9, kStart); },
       "A level has one start: the cook always walks in at the top left."},
      {"a figure on the wall", [&] { return draft.Place(0, 9, kRedBall); },
       "No figure on the wall: the outer wall stays closed."},
      {"a block on the wall", [&] { return draft.Place(31, 19, kIce43); },
       "No figure on the wall: the outer wall stays closed."},
      {"beyond the field", [&] { return draft.Place(32, 9, kRedBall); }, "That is outside the field."},
      {"above the field", [&] { return draft.Place(4, -1, kRedBall); }, "That is outside the field."},
      {"on the start", [&] { return draft.Place(1, 1, kIce43); }, "The cook's start must stay free."},
      {"on another figure", [&] { return draft.Place(7, 5, kRedBall); },
       "This cell is taken: erase or move its figure first."},
      {"no figure chosen", [&] { return draft.Place(9, 9, DraftFigure{}); }, "Choose a figure from the palette first."},
      {"erase the wall", [&] { return draft.Erase(0, 0); }, "The outer wall stays closed."},
      {"erase the start", [&] { return draft.Erase(1, 1); }, "The cook's start cannot be removed."},
      {"erase nothing", [&] { return draft.Erase(9, 9); }, "Nothing to erase here."},
      {"move nothing", [&] { return draft.Move(9, 9, 10, 10); }, "Nothing to move here."},
      {"move onto a figure", [&] { return draft.Move(5, 5, 6, 5); },
       "This cell is taken: erase or move its figure first."},
      {"move onto the wall", [&] { return draft.Move(5, 5, 5, 19); },
       "No figure on the wall: the outer wall stays closed."},
      {"move the start", [&] { return draft.Move(1, 1, 2, 2); },
       "A level has one start: the cook always walks in at the top left."},
      {"move the wall", [&] { return draft.Move(0, 5, 2, 5); }, "The outer wall stays closed."},
      {"move off the field", [&] { return draft.Move(5, 5, 40, 5); }, "That is outside the field."},
      {"a name too long", [&] { return draft.SetName(std::string(33, 'a')); }, "A name has 1 to 32 characters."},
      {"an empty name", [&] { return draft.SetName(""); }, "A name has 1 to 32 characters."},
      {"a path as name", [&] { return draft.SetName("../x"); },
       "A name holds only letters A to Z, digits, '-' and '_'."},
      {"a blank", [&] { return draft.SetName("cave one"); }, "A name holds only letters A to Z, digits, '-' and '_'."},
      {"a dash first", [&] { return draft.SetName("-cave"); }, "A name does not begin with '-'."},
  };
  // SCOPED_TRACE labels a failing case by its description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.op(), c.reason);
    EXPECT_EQ(draft.ToLevelFile(), before);
  }
  // The refused SetName calls left the name as it began, empty.
  EXPECT_EQ(draft.Name(), "");
  // Every name the editor takes is one the training list takes for a player's level.
  for (const char* good : {"a", "Cave-2_b", "My_first_level", "12345678901234567890123456789012"}) {
    EXPECT_EQ(draft.SetName(good), "") << good;
    EXPECT_TRUE(IsUserLevelName(good)) << good;
  }
}

// Saving checks name, blue ball and door in that order and reports the first one missing; refusals
// write nothing.
TEST(LevelDraftTest, SavingNeedsANameTheBallAndTheDoorAndAsksBeforeReplacing) {
  test::TempDir dir;
  LevelDraft draft;
  EXPECT_EQ(SaveDraft(draft, dir.Path(), false).message, "Give the level a name first.");
  ASSERT_EQ(draft.SetName("cave"), "");
  EXPECT_EQ(SaveDraft(draft, dir.Path(), false).message, "A level needs the blue ball.");
  ASSERT_EQ(draft.Place(5, 5, kBlueBall), "");
  EXPECT_EQ(SaveDraft(draft, dir.Path(), false).message, "A level needs a door for the blue ball.");
  // A refused save does not even create the levels folder.
  EXPECT_FALSE(std::filesystem::exists(UserLevelsFolder(dir.Path())));  // nothing made for a refusal
  ASSERT_EQ(draft.Place(5, 18, kDoor), "");
  ASSERT_EQ(SaveDraft(draft, dir.Path(), false).outcome, DraftSaveResult::Outcome::Saved);

  // The same name again: asked first, and the old file stays until the answer is yes.
  const std::string first = dir.Read("levels/cave.txt");
  ASSERT_EQ(draft.Place(9, 9, kRedBall), "");
  // With replace false and the file already there, the save only asks: the file keeps its old text
  // and the draft stays Changed.
  const DraftSaveResult asked = SaveDraft(draft, dir.Path(), false);
  EXPECT_EQ(asked.outcome, DraftSaveResult::Outcome::AskToReplace);
  EXPECT_EQ(asked.message, "\"cave\" exists already. Replace it?");
  EXPECT_EQ(dir.Read("levels/cave.txt"), first);
  EXPECT_TRUE(draft.Changed());
  // With replace true the file is written, and its contents are exactly the draft's level text.
  EXPECT_EQ(SaveDraft(draft, dir.Path(), true).outcome, DraftSaveResult::Outcome::Saved);
  EXPECT_EQ(dir.Read("levels/cave.txt"), draft.ToLevelFile());
  // No temporary file is left beside it.
  int files = 0;
  // Only one regular file, the level, is left in the folder after the replacement.
  for (const auto& e : std::filesystem::directory_iterator(UserLevelsFolder(dir.Path()))) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(LevelDraftTest, UndoAndRedoStepThroughEveryChange) {
  LevelDraft draft;
  // Even an empty draft has a level text, which holds the wall and the start; it is the state that
  // undo must get back to.
  const std::string empty = draft.ToLevelFile();
  ASSERT_EQ(draft.Place(5, 5, kBlueBall), "");
  const std::string with_ball = draft.ToLevelFile();
  ASSERT_EQ(draft.Move(5, 5, 6, 7), "");
  const std::string moved = draft.ToLevelFile();
  ASSERT_EQ(draft.Erase(6, 7), "");
  EXPECT_EQ(draft.ToLevelFile(), empty);
  // A refusal is no step.
  EXPECT_NE(draft.Erase(6, 7), "");

  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(draft.ToLevelFile(), moved);
  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(draft.ToLevelFile(), with_ball);
  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(draft.ToLevelFile(), empty);
  EXPECT_FALSE(draft.Undo());
  // Back at the state the draft began with, Changed is false again.
  EXPECT_FALSE(draft.Changed());

  ASSERT_TRUE(draft.Redo());
  ASSERT_TRUE(draft.Redo());
  EXPECT_EQ(draft.ToLevelFile(), moved);
  // A new change after undo drops what could be redone.
  ASSERT_TRUE(draft.Undo());
  ASSERT_EQ(draft.Place(10, 10, kDoor), "");
  EXPECT_FALSE(draft.CanRedo());
  EXPECT_EQ(draft.At(5, 5).kind, FigureKind::BlueBall);
  EXPECT_EQ(draft.At(10, 10).kind, FigureKind::Door);
}

TEST(LevelDraftTest, ReadsEveryLevelOfTheGameAndWritesItTheSameWay) {
  // The game's levels are written as the editor writes them: read and written again, each is the
  // same file, byte for byte.
  for (int level = 0; level <= LastLevel; ++level) {
    SCOPED_TRACE(level);
    std::string text, error;
    const std::optional<LevelDraft> draft =
        ReadForEditing(LevelFilePath(std::string(KIRPO_SOURCE_DIR) + "/assets/", level), &text, &error);
    ASSERT_TRUE(draft) << error;
    EXPECT_EQ(draft->ToLevelFile(), text);
  }
}

TEST(LevelDraftTest, FilesTheEditorCannotShowAreRefusedWithTheirLine) {
  // The background line alone is a whole file, used at the end.
  const std::string ok = "Typ=BACKGROUND\r\n";
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {ok + "Typ=bball,X=53,Y=260,FigNr=10\r\n", "Line 2: the figure is not on the cell grid."},
      {ok + "Typ=bball,X=52,Y=52,FigNr=10\r\n", "Line 2: the figure is outside the field."},
      {ok + "Typ=bball,X=52,FigNr=10\r\n", "Line 2: a position or figure number is missing or not a number."},
      {ok + "Typ=EndGegner,X=52,Y=260,FigNr=10\r\n", "Line 2: the editor has no figure \"EndGegner\"."},
      {ok + "Typ=stein,X=52,Y=260,FigNr=3\r\n", "Line 2: there is no such ice block."},
      {ok + "Typ=pilz,X=0,Y=260,FigNr=19\r\n", "Line 2: a figure stands on the outer wall."},
      {ok + "Typ=pilz,X=52,Y=208,FigNr=19\r\n", "Line 2: a figure stands on the cook's start."},
      {ok + "Typ=pilz,X=104,Y=260,FigNr=19\r\nTyp=door,X=104,Y=260,FigNr=1\r\n", "Line 3: two figures share one cell."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(LevelDraft::FromLevelFile(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
  // An open wall in a file made by hand is closed again.
  std::string error;
  // A file with only the background still gives a full draft: the missing wall is filled in, as
  // (31, 10) shows, and the start is at (1, 1).
  const std::optional<LevelDraft> draft = LevelDraft::FromLevelFile(ok, &error);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->At(31, 10).kind, FigureKind::Block);
  EXPECT_EQ(draft->At(1, 1).kind, FigureKind::Start);
}

}  // namespace
}  // namespace kirpo
