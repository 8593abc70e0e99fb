// The editor's test play in the real program around the game: one attempt at a level file on the
// difficulty asked for; a win hands back a replay that proves the level, Esc leaves without closing,
// and either way the caller's screen comes back with the player's own difficulty.
#include "shell/TestPlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "game/RulesFixture.h"
#include "shell/AppFixture.h"
#include "shell/Verify.h"
#include "startmenu/StartForm.h"
#include "support/ShaftLevel.h"

namespace kirpo {
namespace {

struct TestPlayTest : test::AppFixture {
  std::string level;
  std::optional<TestPlayResult> ended;
  void SetUp() override {
    AppFixture::SetUp();
    std::filesystem::create_directories(dir.Path() + "work");
    dir.Write("work/shaft.txt", test::LevelText(test::kShaftLevel));
    level = dir.File("work/shaft.txt");
    app->StartUp();
    app->RunUntil(clock->Now() + 2000);
  }
  void Start(int difficulty) {
    app->TestPlay(level, difficulty, [this](const TestPlayResult& r) {
      ended = r;
      app->ShowStartForm();  // as the editor shows itself again
    });
    app->RunUntil(clock->Now() + 1500);
  }
  // Runs until the test play has ended, at most the given game time.
  bool RunUntilEnded(int64_t ms) {
    for (int64_t t = 0; t < ms && !ended; t += 250) app->RunUntil(clock->Now() + 250);
    return ended.has_value();
  }
};

TEST_F(TestPlayTest, AWinHandsBackAReplayThatProvesTheLevel) {
  Game& g = app->G();
  Start(1);
  EXPECT_FALSE(g.st.Demomode);
  EXPECT_EQ(g.st.Difficulty, 1);
  EXPECT_EQ(LevelFilePath(data, g.st.Level), level);
  host->NoteKey(VK_RIGHT, true);
  ASSERT_TRUE(RunUntilEnded(120000));
  host->NoteKey(VK_RIGHT, false);
  EXPECT_EQ(ended->outcome, TestPlayResult::Outcome::Won);
  EXPECT_EQ(ended->difficulty, 1);
  EXPECT_EQ(g.st.Difficulty, 0) << "the player's own difficulty is back";
  EXPECT_TRUE(g.st.Demomode);
  EXPECT_EQ(app->CurrentScreen(), Screen::StartMenu);
  EXPECT_FALSE(app->GetStartForm()->p_training->IsShown()) << "not the training list: the caller's screen";

  // The replay, saved beside the level, proves it as kirpo --verify would.
  const std::string text = FormatReplayHeader(ended->header) + FormatReplayScript(ended->replay);
  EXPECT_NE(text.find("# level: shaft\n# difficulty: hard\n"), std::string::npos) << text;
  dir.Write("work/shaft.replay.txt", text);
  EXPECT_TRUE(ReplayWinsLevel(data, level, dir.File("work/shaft.replay.txt")));
}

TEST_F(TestPlayTest, EscLeavesItWithoutClosingAndWithoutAReplay) {
  Start(2);
  app->RunUntil(clock->Now() + 1000);
  Key(VK_ESCAPE, 1500);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->outcome, TestPlayResult::Outcome::Left);
  EXPECT_TRUE(ended->replay.steps.empty());
  EXPECT_FALSE(app->Closed());
  EXPECT_EQ(app->CurrentScreen(), Screen::StartMenu) << "no question to close, no attract mode";
  EXPECT_EQ(app->G().TestPlayLevel, -1);
}

}  // namespace
}  // namespace kirpo
