#include "shell/Verify.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include "common/Consts.h"
#include "common/Errors.h"
#include "levels/LevelLoader.h"
#include "levels/UserLevels.h"
#include "platform/Clock.h"
#include "platform/FileUtil.h"
#include "progress/PlayerReplays.h"
#include "progress/Progress.h"
#include "settings/Settings.h"
#include "shell/Install.h"
#include "shell/Replay.h"

namespace kirpo {

namespace {

constexpr int ExitNotWon = 1;
constexpr int ExitUsage = 2;

// "generatedfigures_<N>.txt" names its level; any other name is checked as level 0.
int LevelOfName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string prefix = "generatedfigures_", suffix = ".txt";
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return -1;
  int level = -1;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (!ParseInt(digits, level) || level < 0 || level > LastLevel) return -1;
  return level;
}

// The replay file as the game reads a replay: bounded, parsed, with its header.
bool ReadReplay(const std::string& path, ReplayScript& script, ReplayHeader& header, std::string& why) {
  std::string text;
  if (!FileExists(path) || !ReadFileText(path, text, ReplayFileLimit)) {
    why = "cannot read the replay";
    return false;
  }
  if (!ParseReplayScript(text, script, &why)) return false;
  header = ParseReplayHeader(text);
  return true;
}

}  // namespace

bool ReplayWinsLevel(const std::string& data_dir, const std::string& level_path, const std::string& replay_path,
                     std::string* why) {
  ReplayScript script;
  ReplayHeader header;
  std::string error;
  if (!ReadReplay(replay_path, script, header, error)) {
    if (why) *why = error;
    return false;
  }
  // A proof holds for the file it was won on: after an edit the level is unproved, even where the
  // old inputs still happen to win it. A replay without a hash (written by hand) is played.
  if (!header.level_hash.empty() && header.level_hash != LevelFileHash(level_path)) {
    if (why) *why = "the level file has changed since the replay was recorded";
    return false;
  }
  ReplayOptions options;
  options.data_dir = data_dir;
  options.level = RegisterUserLevel(level_path);
  options.difficulty = header.difficulty >= 0 ? header.difficulty : 0;
  // The replay runs on a clock of its own; whoever asked goes on with the clock it had.
  Clock& before = GameClock();
  const ReplayResult r = RunReplay(options, script);
  SetGameClock(&before);
  if (why) *why = r.failed ? r.error : ReplayReport(r);
  return !r.failed && r.outcome == ReplayOutcome::Won;
}

int RunVerify(const std::string& exe_dir, const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (args.empty() || args.size() > 3) {
    err += "usage: kirpo --verify <level-file> [<replay> [easy|hard|crazy]]\n";
    return ExitUsage;
  }
  const std::string& level_path = args[0];
  std::string level_text;
  if (!FileExists(level_path) || !ReadFileText(level_path, level_text)) {
    err += level_path + ": cannot read the level file\n";
    return ExitLevelFileMissing;
  }

  ReplayScript script;
  ReplayHeader header;
  if (args.size() >= 2) {
    std::string why;
    if (!ReadReplay(args[1], script, header, why)) {
      err += args[1] + ": " + why + "\n";
      return ExitUsage;
    }
  }
  int difficulty = header.difficulty >= 0 ? header.difficulty : 0;
  if (args.size() == 3) {
    difficulty = DifficultyFromWord(args[2]);
    if (difficulty < 0) {
      err += "kirpo --verify: the difficulty is easy, hard or crazy, not \"" + args[2] + "\"\n";
      return ExitUsage;
    }
  }
  int level = LevelOfName(level_path);
  // A player's level named in the header is checked as level 0: the file given is what is checked.
  if (level < 0) level = header.level >= 0 && !IsUserLevel(header.level) ? header.level : 0;

  ScratchFolder scratch("verify");  // the data package unpacked where nothing of the player's is touched
  if (scratch.Path().empty()) {
    err += "kirpo --verify: cannot make a temporary folder\n";
    return ExitUnexpected;
  }
  try {
    CheckInstallation(exe_dir, scratch.Path());
  } catch (const FatalErrorException& e) {
    err += std::string(e.what()) + "\n";
    return e.Code();
  }
  const std::string target = LevelFilePath(scratch.Path(), level);
  if (!WriteFileAtomically(target, level_text.data(), level_text.size())) {
    err += DescribeWriteError(target, errno) + "\n";
    return ExitUnexpected;
  }

  ReplayOptions options;
  options.data_dir = scratch.Path();
  options.level = level;
  options.difficulty = difficulty;
  // First the level alone: its errors are the author's first concern, and a replay cannot say more.
  const ReplayResult loaded = RunReplay(options, ReplayScript{});
  if (loaded.failed) {
    err += level_path + (loaded.error_line > 0 ? ":" + std::to_string(loaded.error_line) : "") + ": " + loaded.error +
           "\n";
    return loaded.error_code != 0 ? loaded.error_code : ExitUnexpected;
  }
  out += level_path + ": loads as level " + std::to_string(level) + "\n";
  if (args.size() < 2) return 0;

  if (!header.level_hash.empty() && header.level_hash != LevelFileHash(level_path))
    out += args[1] + ": recorded on a different version of this level file\n";
  out += args[1] + ": played on " + DifficultyWord(difficulty) + "\n";
  const ReplayResult r = RunReplay(options, script);
  out += ReplayReport(r);
  if (r.failed) return r.error_code != 0 ? r.error_code : ExitUnexpected;
  return r.outcome == ReplayOutcome::Won ? 0 : ExitNotWon;
}

}  // namespace kirpo
