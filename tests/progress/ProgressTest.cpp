#include "progress/Progress.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "progress/PlayerReplays.h"
#include "support/TempDir.h"

namespace kirpo {
namespace {

// Each line alone after the header: what it reads as (nothing when it is not a line the game writes).
TEST(ProgressFileTest, ReadsOnlyLinesTheGameWrites) {
  struct Case {
    const char* line;
    bool read;
    LevelProgress expected;
  };
  const Case cases[] = {
      {"3 hard 7 solved 1250 8400", true, {7, true, 1250, 8400}},
      {"56 crazy 1 open 0 0", true, {1, false, 0, 0}},
      {"  3 hard 7 solved 1250 8400  ", true, {7, true, 1250, 8400}},  // blanks around are not the data
      {"57 easy 1 open 0 0", false, {}},                            // no such level
      {"3 medium 1 open 0 0", false, {}},
      {"3 hard -1 open 0 0", false, {}},
      {"3 hard 07 open 0 0", false, {}},  // would read back as another line
      {"3 hard 1 won 0 0", false, {}},
      {"3 hard 1 solved 10000000 0", false, {}},  // above the largest score
      {"3 hard 1 solved 5 5 5", false, {}},
      {"3 hard 1 solved 5", false, {}},
      {"3 hard 99999999999 open 0 0", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Progress p = ParseProgress(std::string("# x\n") + c.line + "\n");
    int found = 0;
    for (int level = 0; level <= LastLevel; ++level)
      for (int d = 0; d < 3; ++d)
        if (!(p.At(level, d) == LevelProgress{})) {
          ++found;
          EXPECT_TRUE(p.At(level, d) == c.expected);
        }
    EXPECT_EQ(found, c.read ? 1 : 0);
  }
}

TEST(ProgressFileTest, WritesWhatItReadsAndKeepsADamagedFileOnce) {
  test::TempDir dir;
  const std::string path = dir.File("progress.txt");
  Progress p;
  CountAttempt(p, 0, 0);
  CountAttempt(p, 0, 0);
  EXPECT_TRUE(CountWin(p, 0, 0, 1200, 8000));
  EXPECT_FALSE(CountWin(p, 0, 0, 1100, 9000));  // a lower score is not the best, whatever its time
  EXPECT_TRUE(CountWin(p, 0, 0, 1200, 8100));   // the same score with more time left is
  CountAttempt(p, 56, 2);
  ASSERT_TRUE(WriteProgressFile(path, p));
  EXPECT_EQ(dir.Read("progress.txt"), FormatProgress(p));
  EXPECT_TRUE(ReadProgressFile(path) == p);
  EXPECT_EQ(ReadProgressFile(path).At(0, 0), (LevelProgress{2, true, 1200, 8100}));
  EXPECT_EQ(ReadProgressFile(path).SolvedCount(0), 1);
  EXPECT_FALSE(std::filesystem::exists(path + ".bad"));

  // A line the game never writes: what can be read stays, and the file as it was is kept aside.
  const std::string damaged = FormatProgress(p) + "5 easy lots open 0 0\n";
  dir.Write("progress.txt", damaged);
  Progress again = ReadProgressFile(path);
  EXPECT_TRUE(again == p);
  CountAttempt(again, 5, 0);
  ASSERT_TRUE(WriteProgressFile(path, again));
  EXPECT_EQ(dir.Read("progress.txt.bad"), damaged);
  EXPECT_EQ(ReadProgressFile(path).At(5, 0).attempts, 1);
  CountAttempt(again, 5, 0);
  ASSERT_TRUE(WriteProgressFile(path, again));
  EXPECT_EQ(dir.Read("progress.txt.bad"), damaged);  // the sound file replaced it: no second copy

  // Binary junk reads as no progress; a folder where the file belongs is refused with a reason.
  dir.Write("junk.txt", std::string("\0\xff\n3 hard", 8));
  EXPECT_TRUE(ReadProgressFile(dir.File("junk.txt")) == Progress{});
  std::filesystem::create_directory(dir.File("taken.txt"));
  std::string why;
  EXPECT_FALSE(WriteProgressFile(dir.File("taken.txt"), p, &why));
  EXPECT_NE(why.find("folder"), std::string::npos) << why;
}

// The player's own levels are kept by name on lines of their own; a file without them reads as before.
TEST(ProgressFileTest, KeepsThePlayersLevelsByName) {
  struct Case {
    const char* line;
    const char* name;  // the level it is read for; nullptr when it is not read
  };
  const Case cases[] = {
      {"my:castle hard 3 solved 900 7000", "castle"},
      {"my:12 hard 3 solved 900 7000", "12"},  // a name of digits is not built-in level 12
      {"my:Tower_2-b hard 3 solved 900 7000", "Tower_2-b"},
      {"my: hard 3 solved 900 7000", nullptr},
      {"my:../x hard 3 solved 900 7000", nullptr},
      {"my:-x hard 3 solved 900 7000", nullptr},
      {"castle hard 3 solved 900 7000", nullptr},
      {"MY:castle hard 3 solved 900 7000", nullptr},
      {"my:castle medium 3 solved 900 7000", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Progress p = ParseProgress(std::string("# x\n") + c.line + "\n");
    EXPECT_EQ(p.named.size(), c.name ? 1u : 0u);
    EXPECT_EQ(p.levels, Progress{}.levels);
    if (c.name) {
      EXPECT_EQ(p.Named(c.name, 1), (LevelProgress{3, true, 900, 7000}));
    }
  }

  // Counted through the number the level plays under, kept under its name, written after the
  // built-in levels and read back the same.
  const int32_t castle = RegisterUserLevel("/somewhere/levels/castle.txt");
  Progress p;
  CountAttempt(p, 3, 0);
  CountAttempt(p, castle, 2);
  EXPECT_TRUE(CountWin(p, castle, 2, 500, 9000));
  EXPECT_EQ(p.Named("castle", 2), (LevelProgress{1, true, 500, 9000}));
  EXPECT_EQ(p.At(castle, 2), p.Named("castle", 2));
  EXPECT_EQ(p.SolvedCount(2), 0) << "the built-in levels' count";
  const std::string text = FormatProgress(p);
  EXPECT_NE(text.find("3 easy 1 open 0 0\nmy:castle crazy 1 solved 500 9000\n"), std::string::npos) << text;
  EXPECT_TRUE(ParseProgress(text) == p);
  EXPECT_TRUE(IsSoundProgressFile(text));

  // A file cannot make the list grow without end.
  std::string many = "# x\n";
  for (size_t i = 0; i <= Progress::NamedLimit; ++i) many += "my:l" + std::to_string(i) + " easy 1 open 0 0\n";
  EXPECT_EQ(ParseProgress(many).named.size(), Progress::NamedLimit);
}

TEST(PlayerReplayFileTest, HeaderReadsBackAndAChangedLevelFileMakesItOutOfDate) {
  test::TempDir dir;
  dir.Write("generatedfigures_4.txt", "Typ=Stein, X=0, Y=0\n");
  ReplayHeader h;
  h.level = 4;
  h.difficulty = 1;
  h.date = "2026-12-11 15:00:00";
  h.won = true;
  h.score = 1250;
  h.time_bonus = 8400;
  h.level_hash = LevelFileHash(dir.File("generatedfigures_4.txt"));
  ASSERT_EQ(h.level_hash.size(), 16u);
  ReplayScript s;
  s.runners = 2;
  ASSERT_TRUE(ParseReplayScript("touch\n200 -\ntap 900 400.5\n60 RF\n", s));
  s.runners = 2;
  const std::string text = FormatReplayHeader(h) + FormatReplayScript(s);
  std::filesystem::create_directory(dir.File("replays"));
  dir.Write("replays/4-hard.txt", text);

  PlayerReplay r = ReadPlayerReplay(dir.Path(), dir.Path(), 4, 1);
  EXPECT_EQ(r.state, ReplayState::Playable);
  EXPECT_EQ(r.header.score, 1250);
  EXPECT_EQ(r.header.time_bonus, 8400);
  EXPECT_EQ(r.header.date, h.date);
  EXPECT_EQ(r.script.runners, 2);
  EXPECT_EQ(FormatReplayScript(r.script), FormatReplayScript(s));
  EXPECT_EQ(r.script.TotalFrames(), 260);

  EXPECT_EQ(ReadPlayerReplay(dir.Path(), dir.Path(), 4, 0).state, ReplayState::Missing);
  dir.Write("generatedfigures_4.txt", "Typ=Stein, X=52, Y=0\n");
  EXPECT_EQ(ReadPlayerReplay(dir.Path(), dir.Path(), 4, 1).state, ReplayState::OutOfDate);
  dir.Write("replays/4-hard.txt", "# level: 4\n# difficulty: hard\n12 Q\n");
  EXPECT_EQ(ReadPlayerReplay(dir.Path(), dir.Path(), 4, 1).state, ReplayState::Damaged);
  // A replay filed under another level is not this level's.
  ReplayHeader other = h;
  other.level = 5;
  dir.Write("replays/4-hard.txt", FormatReplayHeader(other) + "10 -\n");
  EXPECT_EQ(ReadPlayerReplay(dir.Path(), dir.Path(), 4, 1).state, ReplayState::Damaged);
}

}  // namespace
}  // namespace kirpo
