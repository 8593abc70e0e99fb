#pragma once
// The player's own levels: every <name>.txt in the levels folder of the game's data folder, with
// <name>.replay.txt beside it as the author's proof that it can be won. They play as level numbers
// from UserLevelBase up, which the registry here maps to their files (LevelFilePath asks it), so
// the game, its replays and its progress handle them as they handle the built-in levels.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kirpo {

// The folder of the player's own levels inside the data folder (data_dir as the game keeps it,
// ending in its separator), without a separator at its end. Nothing is created here: a writer makes
// the folder when it saves.
std::string UserLevelsFolder(const std::string& data_dir);

// A level's name is its file name less ".txt": 1 to 40 of the letters a-z and A-Z, the digits,
// '-' and '_', not beginning with '-'. Anything else in a name would be a risk in a path or a
// line of progress.txt.
bool IsUserLevelName(const std::string& name);
constexpr size_t UserLevelNameLimit = 40;

// A folder of thousands of files or a file of megabytes is not the player's levels.
constexpr size_t UserLevelFileLimit = 256 * 1024;
constexpr int UserLevelScanLimit = 200;

struct UserLevel {
  std::string name;         // file name less ".txt"; for a bad name, the name as it can be shown
  std::string path;         // the level file
  std::string replay_path;  // <name>.replay.txt beside it; empty when there is none
  std::string error;        // why it cannot be played ("<file>:<line>: <message>"); empty when it loads
  bool proved = false;      // the replay beside it wins it
  int32_t level = -1;       // its number while the game runs (from UserLevelBase); -1 when broken
  bool Playable() const { return error.empty(); }
};

// The proof beside a level file: <name>.replay.txt for <name>.txt.
std::string UserLevelReplayPath(const std::string& level_path);

// Checks a level's replay (path beside it) on the level; true when it wins.
using ReplayProof = std::function<bool(const UserLevel&)>;

// Reads the folder: every level in name order, each loaded through the game's loader (figures of
// data_dir); a broken one keeps its error. Playable levels are registered (their number set).
// prove, when given, is asked about at most UserLevelProofLimit levels that have a replay.
constexpr int UserLevelProofLimit = 32;
std::vector<UserLevel> ScanUserLevels(const std::string& data_dir, const ReplayProof& prove = {});

// The registry of level files played under numbers of their own.
constexpr int32_t UserLevelBase = 1000;
bool IsUserLevel(int32_t level);
// The number the file plays as; the same number for the same path within a run.
int32_t RegisterUserLevel(const std::string& path);
// The file and the name of a registered number; empty for any other.
std::string UserLevelPath(int32_t level);
std::string UserLevelName(int32_t level);
// The number a level name is registered under (the first), or -1.
int32_t UserLevelNumber(const std::string& name);

}  // namespace kirpo
