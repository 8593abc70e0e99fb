#pragma once
// Keeps the player's progress and own replays while they play: counts every attempt at a level
// (training or not), records the attempt's inputs frame by frame as a replay script, and on a win
// stores the result in progress.txt and the replay when it is the best of its level and difficulty.
#include <cstdint>
#include <string>

#include "game/ReplayScript.h"
#include "progress/PlayerReplays.h"
#include "progress/Progress.h"

namespace kirpo {

struct Game;
struct GameState;

class PlayerRecords {
 public:
  // folder: where progress.txt and replays/ are kept (with a trailing slash).
  explicit PlayerRecords(std::string folder);
  // Listens to the game's played frames and taps from now on.
  void Attach(Game& g);
  const Progress& progress() const { return progress_; }
  std::string ProgressPath() const { return folder_ + "progress.txt"; }
  // The inputs of the last attempt, and the header of the last won one (a test play hands them back).
  const ReplayScript& LastAttempt() const { return script_; }
  const ReplayHeader& LastWin() const { return last_win_; }

 private:
  void Frame(Game& g, bool after_frame);
  void Tap(float x, float y);
  void BeginAttempt(Game& g);
  void Hold(uint8_t keys);
  void Won(Game& g);
  void Save();

  std::string folder_;
  Progress progress_;
  bool active_ = false;  // an attempt is being recorded
  bool decided_ = false;
  int64_t started_at_ = 0;
  int32_t level_ = 0, difficulty_ = 0, start_score_ = 0;
  int64_t frames_ = 0;
  bool buttons_ = true;  // the control mode the last frame had
  ReplayScript script_;
  ReplayHeader last_win_;
};

// The keys a frame's rules see, as script letters: the player's own key bindings and the on-screen
// buttons come out the same, so the replay plays under any bindings.
uint8_t ActionKeys(const GameState& st);

}  // namespace kirpo
