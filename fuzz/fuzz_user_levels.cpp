// The player's levels folder: the input is split into a level file, the replay beside it and a
// file name, written into the folder, and the folder is read as at the game's start (every level
// through the loader, its replay read and parsed as the proof check reads it).
#include <algorithm>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/ReplayScript.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "progress/PlayerReplays.h"

using namespace kirpo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::LevelFolder("user-levels");
  // Names the scan must list, refuse or pass over.
  static const char* const kNames[] = {"castle", "a-b_C9", "bad name", "-x", "x.y", "", "tower.replay", "\xc3\xa4"};
  const std::string folder = UserLevelsFolder(dir) + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string name = size ? kNames[data[0] % std::size(kNames)] : "castle";
  const std::string text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
  // "\n@@\n" parts the level from its replay.
  const size_t cut = std::min(text.find("\n@@\n"), text.size());
  const std::string level = text.substr(0, cut), replay = cut < text.size() ? text.substr(cut + 4) : std::string();
  fuzz::WriteWhole(folder + name + ".txt", reinterpret_cast<const uint8_t*>(level.data()), level.size());
  if (cut < text.size())
    fuzz::WriteWhole(folder + name + ".replay.txt", reinterpret_cast<const uint8_t*>(replay.data()), replay.size());
  ScanUserLevels(dir, [](const UserLevel& l) {
    std::string bytes;
    ReplayScript script;
    if (!ReadFileText(l.replay_path, bytes, ReplayFileLimit)) return false;
    ParseReplayHeader(bytes);
    return ParseReplayScript(bytes, script) && script.KeysOnly();
  });
  return 0;
}
