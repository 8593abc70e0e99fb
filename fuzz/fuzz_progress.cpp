// progress.txt and the player's replays: read whatever the files hold, then write them back as the
// game does after a won level. What is read must be in range, and what is written must read back.
#include "fuzz/FuzzSupport.h"
#include "progress/PlayerReplays.h"
#include "progress/Progress.h"

using namespace kirpo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    const std::string d = fuzz::MakeFolder("progress");
    std::filesystem::create_directories(d + "replays");
    return d;
  }();
  const std::string path = dir + "progress.txt";
  fuzz::WriteWhole(path, data, size);
  Progress p = ReadProgressFile(path);
  for (int level = 0; level <= LastLevel; ++level)
    for (int d = 0; d < 3; ++d) {
      const LevelProgress& e = p.At(level, d);
      if (e.attempts < 0 || e.best_score < 0 || e.best_score > MaxScore || e.best_time_bonus < 0) __builtin_trap();
    }
  CountAttempt(p, 3, 1);
  CountWin(p, 3, 1, 1234, 5678);
  if (!WriteProgressFile(path, p)) __builtin_trap();
  if (!(ReadProgressFile(path) == p)) __builtin_trap();

  // The same bytes as a player's replay of level 3 on Hard.
  fuzz::WriteWhole(dir + "replays/3-hard.txt", data, size);
  const PlayerReplay r = ReadPlayerReplay(dir, dir, 3, 1);
  if (r.state == ReplayState::Playable) __builtin_trap();  // there is no level file to match
  if (r.header.level > LastLevel || r.header.difficulty > 2 || r.header.score < 0) __builtin_trap();
  if (r.state == ReplayState::OutOfDate) {
    const std::string again = FormatReplayHeader(r.header) + FormatReplayScript(r.script);
    ReplayScript s;
    if (!ParseReplayScript(again, s) || FormatReplayScript(s) != FormatReplayScript(r.script)) __builtin_trap();
  }
  return 0;
}
