// The editor's test play: one attempt at a level file, on the difficulty asked for, whose end goes
// back to whoever asked instead of to the next level or the training list.
#include "game/GameFlow.h"
#include "levels/UserLevels.h"
#include "progress/PlayerRecords.h"
#include "shell/App.h"

namespace kirpo {

void App::TestPlay(const std::string& level_path, int difficulty, std::function<void(const TestPlayResult&)> done) {
  Game& g = game_;
  if (difficulty < 0 || difficulty > 2) difficulty = 0;
  const int32_t chosen = g.st.Difficulty;
  g.TestPlayLevel = RegisterUserLevel(level_path);
  g.TestPlayEnded = [this, chosen, difficulty, done = std::move(done)](Game& game, int outcome) {
    game.st.Difficulty = chosen;
    TestPlayResult r;
    r.outcome = outcome == 0 ? TestPlayResult::Outcome::Won
                             : outcome == 1 ? TestPlayResult::Outcome::Lost : TestPlayResult::Outcome::Left;
    r.difficulty = difficulty;
    if (r.outcome == TestPlayResult::Outcome::Won && records_) {
      r.replay = records_->LastAttempt();
      r.header = records_->LastWin();
    }
    if (done) done(r);
  };
  g.st.Difficulty = difficulty;
  // Whatever the attract mode behind was showing (the splash, the table) gives way at once.
  g.st.ShowSplash = false;
  g.st.ShowHiScores = false;
  g.st.StartMenuAt = 0;
  g.st.StartLevel = g.TestPlayLevel;
  g.st.StartGameRequested = true;
  ShowMainForm(true);
}

}  // namespace kirpo
