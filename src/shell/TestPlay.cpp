// The editor's test play: one attempt at a level file, on the difficulty asked for, whose end goes
// back to whoever asked instead of to the next level or the training list.
#include "common/Tr.h"
#include "editor/EditorScreen.h"
#include "game/GameFlow.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "progress/PlayerRecords.h"
#include "shell/App.h"
#include "shell/Verify.h"
#include "startmenu/StartForm.h"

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

void App::EditorTestPlayed(const std::string& level_path, const TestPlayResult& r) {
  std::string said;
  bool failed = false;
  if (r.outcome == TestPlayResult::Outcome::Won) {
    // The winning inputs with the level file's hash: a later edit changes the file, and the proof
    // no longer counts.
    const std::string text = FormatReplayHeader(r.header) + FormatReplayScript(r.replay);
    const std::string proof = UserLevelReplayPath(level_path);
    if (!r.replay.steps.empty() && WriteFileAtomically(proof, text.data(), text.size())) {
      said = Tr("Won: the level is proved.");
    } else {
      said = TrWith("Won, but the proof could not be written to %s.", {proof});
      failed = true;
    }
    ReadUserLevels();
  } else if (r.outcome == TestPlayResult::Outcome::Lost) {
    said = Tr("Lost: the level is not proved by this test.");
  } else {
    said = Tr("Test play left: the level is not proved by it.");
  }
  if (!editor_) return;
  ShowScreen(&editor_->form);
  editor_->TestPlayEnded(said, failed);
}

void App::ReadUserLevels() {
  Game& g = game_;
  g.UserLevels = ScanUserLevels(g.DataDir, [&g](const UserLevel& l) {
    return ReplayWinsLevel(g.DataDir, l.path, l.replay_path);
  });
  if (start_form_) start_form_->LevelListFilled = false;
}

}  // namespace kirpo
