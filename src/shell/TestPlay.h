#pragma once
// How the editor's test play of a level file ended (App::TestPlay).
#include "game/ReplayScript.h"
#include "progress/PlayerReplays.h"

namespace kirpo {

struct TestPlayResult {
  enum class Outcome { Won, Lost, Left };
  Outcome outcome = Outcome::Left;
  int difficulty = 0;
  // Won: the attempt's inputs and their header (level, difficulty, result, the level file's hash);
  // FormatReplayHeader(header) + FormatReplayScript(replay) is the replay file. Empty otherwise.
  ReplayScript replay;
  ReplayHeader header;
};

}  // namespace kirpo
