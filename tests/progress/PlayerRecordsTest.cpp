#include "progress/PlayerRecords.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Consts.h"
#include "game/Game.h"
#include "platform/FileUtil.h"
#include "progress/PlayerReplays.h"
#include "shell/Replay.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace kirpo {
namespace {

const std::string kAssets = std::string(KIRPO_SOURCE_DIR) + "/assets";
const std::string kReplays = std::string(KIRPO_SOURCE_DIR) + "/tests/levels/replays";

ReplayOptions Fresh(int level, int difficulty) {
  ReplayOptions o;
  o.data_dir = kAssets;
  o.level = level;
  o.difficulty = difficulty;
  return o;
}

ReplayScript Proof(int level, const char* difficulty) {
  std::string text;
  ReplayScript s;
  EXPECT_TRUE(ReadFileText(kReplays + "/" + std::to_string(level) + "/" + difficulty + "-win.txt", text));
  EXPECT_TRUE(ParseReplayScript(text, s));
  return s;
}

// One game through the program's own frame loop: levels 0, 1 and 2 won one after the other, the
// score carried over. Each level's progress and the player's replay of it are kept, and the replay
// plays on a fresh game to the result it records, as the level's proof does.
TEST(PlayerRecordsTest, WonLevelsLeaveProgressAndReplaysThatPlayTheSame) {
  test::TempDir home;
  ReplayOptions o;
  o.data_dir = kAssets;
  o.difficulty = 1;
  o.records_dir = home.Path();
  std::vector<PlayThroughLevel> plan;
  for (int level = 0; level < 3; ++level) plan.push_back(PlayThroughLevel{level, Proof(level, "hard")});
  const PlayThroughResult game = RunPlayThrough(o, plan, 3000);
  ASSERT_EQ(game.levels_won, 3) << game.stopped;

  const Progress p = ReadProgressFile(home.File("progress.txt"));
  EXPECT_EQ(p.SolvedCount(1), 3);
  EXPECT_EQ(p.SolvedCount(0), 0);
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const ReplayResult fresh = RunReplay(Fresh(level, 1), Proof(level, "hard"));
    ASSERT_EQ(fresh.outcome, ReplayOutcome::Won);
    const LevelProgress& e = p.At(level, 1);
    EXPECT_EQ(e.attempts, 1);
    EXPECT_TRUE(e.solved);
    // The level's own points, not the game's running score.
    EXPECT_EQ(e.best_score, fresh.score);
    EXPECT_EQ(e.best_time_bonus, fresh.time_bonus);

    const PlayerReplay mine = ReadPlayerReplay(home.Path(), kAssets + "/", level, 1);
    ASSERT_EQ(mine.state, ReplayState::Playable);
    EXPECT_TRUE(mine.header.won);
    EXPECT_EQ(mine.header.score, fresh.score);
    EXPECT_FALSE(mine.header.date.empty());
    const ReplayResult again = RunReplay(Fresh(level, 1), mine.script);
    EXPECT_EQ(again.outcome, ReplayOutcome::Won);
    EXPECT_EQ(again.score, mine.header.score);
    EXPECT_EQ(again.time_bonus, mine.header.time_bonus);
    EXPECT_EQ(again.frames, fresh.frames);
    EXPECT_EQ(again.digest, fresh.digest);
  }
  // The game went on to level 3 and the attempt there counts, unsolved.
  EXPECT_EQ(p.At(3, 1), (LevelProgress{1, false, 0, 0}));

  // The command-line tool plays the player's file as it is, comments and all.
  const std::string tool = std::string(KIRPO_BINARY_DIR) + "/tools/replay/kirpo_replay";
  const std::string report =
      test::Capture(tool + " " + kAssets + " 1 hard " + PlayerReplayPath(home.Path(), 1, 1) + " 2>&1");
  EXPECT_NE(report.find("outcome: won\nscore: " + std::to_string(p.At(1, 1).best_score) + "\n"), std::string::npos)
      << report;
}

// A retry after a lost runner starts with fewer reserve runners, and the next cook walks in sooner:
// the player's replay of the won retry says so, and plays to the same result from a fresh game.
TEST(PlayerRecordsTest, AWonRetryIsKeptWithItsReserveRunners) {
  std::string text;
  ReplayScript lose;
  ASSERT_TRUE(ReadFileText(kReplays + "/0/hard-lose-monster.txt", text));
  ASSERT_TRUE(ParseReplayScript(text, lose));
  // Where the retry's first frame falls: lost, then the level built again five seconds later.
  int64_t retry_first = 0, started = -1;
  ReplayOptions find = Fresh(0, 1);
  find.play_through = true;
  find.after_frame = [&](Game& g, int64_t frame) {
    if (started < 0) started = g.st.LevelStartedAt;
    if (g.st.LevelStartedAt != started && g.st.Now() - g.st.LevelStartedAt > 500) {
      retry_first = frame;
      return false;
    }
    return true;
  };
  ReplayScript waiting = lose;
  waiting.steps.push_back(ReplayStep{ReplayStep::Kind::Hold, 3000, 0});
  RunReplay(find, waiting);
  ASSERT_GT(retry_first, 0);
  // The lost attempt's script up to the frame lost at, then nothing until the retry, then the proof.
  ReplayScript game;
  int64_t frames = 0;
  for (const ReplayStep& step : lose.steps) {
    if (frames + step.frames >= retry_first) break;
    game.steps.push_back(step);
    frames += step.frames;
  }
  game.steps.push_back(ReplayStep{ReplayStep::Kind::Hold, retry_first - 1 - frames, 0});
  const ReplayScript proof = Proof(0, "hard");
  game.steps.insert(game.steps.end(), proof.steps.begin(), proof.steps.end());

  test::TempDir home;
  ReplayOptions o = Fresh(0, 1);
  o.records_dir = home.Path();
  // On past the lost runner, to the frame the retry is won at.
  o.play_through = true;
  o.after_frame = [](Game& g, int64_t) { return !g.st.MissionCompleted; };
  const ReplayResult played = RunReplay(o, game);
  ASSERT_EQ(played.outcome, ReplayOutcome::Won) << ReplayReport(played);
  EXPECT_EQ(played.runner, 3);
  const Progress p = ReadProgressFile(home.File("progress.txt"));
  EXPECT_EQ(p.At(0, 1), (LevelProgress{2, true, played.score, played.time_bonus}));
  const PlayerReplay mine = ReadPlayerReplay(home.Path(), kAssets + "/", 0, 1);
  ASSERT_EQ(mine.state, ReplayState::Playable);
  EXPECT_EQ(mine.script.runners, 3);
  EXPECT_NE(home.Read("replays/0-hard.txt").find("\nrunners 3\n"), std::string::npos);
  const ReplayResult again = RunReplay(Fresh(0, 1), mine.script);
  EXPECT_EQ(again.outcome, ReplayOutcome::Won);
  EXPECT_EQ(again.score, mine.header.score);
  EXPECT_EQ(again.time_bonus, mine.header.time_bonus);
  EXPECT_EQ(again.runner, 3);
}

// A worse win keeps the better replay; a second win counts as a second attempt.
TEST(PlayerRecordsTest, OnlyTheBestReplayIsKept) {
  test::TempDir home;
  ReplayOptions o = Fresh(0, 0);
  o.records_dir = home.Path();
  const ReplayScript proof = Proof(0, "easy");
  ASSERT_EQ(RunReplay(o, proof).outcome, ReplayOutcome::Won);
  const std::string best = home.Read("replays/0-easy.txt");
  // The same keys after a wait: the level is won later, with less time bonus.
  ReplayScript slower = proof;
  slower.steps.insert(slower.steps.begin(), ReplayStep{ReplayStep::Kind::Hold, 200, 0});
  const ReplayResult late = RunReplay(o, slower);
  ASSERT_EQ(late.outcome, ReplayOutcome::Won);
  const Progress p = ReadProgressFile(home.File("progress.txt"));
  EXPECT_EQ(p.At(0, 0).attempts, 2);
  const PlayerReplay kept = ReadPlayerReplay(home.Path(), kAssets + "/", 0, 0);
  EXPECT_GT(kept.header.time_bonus, late.time_bonus);
  EXPECT_EQ(kept.header.time_bonus, p.At(0, 0).best_time_bonus);
  EXPECT_EQ(home.Read("replays/0-easy.txt"), best);
}

}  // namespace
}  // namespace kirpo
