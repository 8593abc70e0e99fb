// A player's level played through the program's own frame loop: however it ends, the training list
// comes back with it chosen, and what the player did is kept under the level's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/Game.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "progress/PlayerReplays.h"
#include "progress/Progress.h"
#include "shell/App.h"
#include "shell/Replay.h"
#include "shell/Verify.h"
#include "startmenu/StartForm.h"
#include "support/TempDir.h"

namespace kirpo {
namespace {

namespace fs = std::filesystem;

const std::string kReplays = std::string(KIRPO_SOURCE_DIR) + "/tests/levels/replays/";

ReplayScript Script(const std::string& file) {
  std::string text;
  EXPECT_TRUE(ReadFileText(kReplays + file, text));
  ReplayScript script;
  EXPECT_TRUE(ParseReplayScript(text, script));
  // Then nothing pressed, long enough for the bonus count and the way out of the level.
  ReplayStep wait;
  wait.kind = ReplayStep::Kind::Hold;
  wait.frames = 1600;
  script.steps.push_back(wait);
  return script;
}

TEST(UserLevelPlayTest, WonOrLostItEndsAtTheTrainingListAndIsKeptUnderItsName) {
  struct Case {
    const char* replay;
    int difficulty;
    bool last_cook;
    bool won;
  } cases[] = {
      {"0/easy-win.txt", 0, false, true},
      {"0/hard-lose-monster.txt", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replay);
    test::TempDir dir;
    const std::string data = dir.InstallAssets("data");
    const std::string records = dir.Path() + "records/";
    fs::create_directories(records);
    fs::create_directories(UserLevelsFolder(data));
    const std::string level_path = UserLevelsFolder(data) + "/castle.txt";
    fs::copy_file(data + "generatedfigures_0.txt", level_path);

    ReplayOptions o;
    o.data_dir = data;
    o.level = RegisterUserLevel(level_path);
    o.difficulty = c.difficulty;
    o.play_through = true;
    o.records_dir = records;
    o.on_start = [&](Game& g) { g.UserLevels = ScanUserLevels(data); };
    bool at_list = false;
    int chosen = -1;
    std::string hud;
    o.after_frame = [&](Game& g, int64_t) {
      if (!g.st.Demomode) hud = g.mf.f1Mission->text;
      // Once on the field, the runner is the last cook: a lost attempt ends the game. (Fewer reserve
      // cooks from the start would walk in later than the script was made for.)
      if (c.last_cook && !g.st.Demomode && g.st.FreeRunnerPhase == -1 && !g.st.Tot) g.st.Runner = 0;
      App& app = dynamic_cast<App&>(*g.shell);
      if (app.CurrentScreen() != Screen::StartMenu) return true;
      StartForm& menu = *app.GetStartForm();
      at_list = menu.p_training->IsShown();
      chosen = menu.LevelAt(menu.SelectedLevel);
      return false;
    };
    const ReplayResult r = RunReplay(o, Script(c.replay));
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_TRUE(at_list) << "the training list comes back, not the next level, the table or the final picture";
    EXPECT_EQ(chosen, o.level);
    EXPECT_EQ(hud, "cas");

    const Progress p = ReadProgressFile(records + "progress.txt");
    EXPECT_EQ(p.Named("castle", c.difficulty).attempts, 1);
    EXPECT_EQ(p.Named("castle", c.difficulty).solved, c.won);
    EXPECT_EQ(p.At(0, c.difficulty), LevelProgress{}) << "the built-in level it was copied from is untouched";
    const std::string mine = records + "replays/levels/castle-" + DifficultyWord(c.difficulty) + ".txt";
    EXPECT_EQ(fs::exists(mine), c.won);
    if (!c.won) continue;
    // The player's winning replay names the level and proves it, as the author's replay would.
    std::string text;
    ASSERT_TRUE(ReadFileText(mine, text));
    EXPECT_NE(text.find("# level: castle\n"), std::string::npos) << text;
    const PlayerReplay read = ReadPlayerReplay(records, data, o.level, c.difficulty);
    EXPECT_EQ(read.state, ReplayState::Playable);
    EXPECT_TRUE(ReplayWinsLevel(data, level_path, mine));
  }
}

}  // namespace
}  // namespace kirpo
