#pragma once
// kirpo --verify <level-file> [<replay> [easy|hard|crazy]]: the level author's check, headless.
#include <string>
#include <vector>

namespace kirpo {

// Loads the level file through the game's own loader (errors by file and line) and, with a
// replay, plays it on the difficulty given, else the replay's own, else Easy. Prints to out and
// err; returns the exit code: 0 when the level loads (and the replay wins), 1 when the replay
// does not win, 2 for a wrong command line or an unreadable replay, the game's own code (77, 78,
// 69) when the level does not load.
// Whether the replay wins the level file, played as kirpo --verify plays it (on the replay's own
// difficulty, else Easy) with the figures of data_dir, in this process; why says how it ended.
// A replay whose header names another hash of the level file (the level was edited since) does not.
bool ReplayWinsLevel(const std::string& data_dir, const std::string& level_path, const std::string& replay_path,
                     std::string* why = nullptr);

int RunVerify(const std::string& exe_dir, const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace kirpo
