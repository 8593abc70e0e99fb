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
int RunVerify(const std::string& exe_dir, const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace kirpo
