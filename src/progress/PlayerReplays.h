#pragma once
// The player's own replays: the inputs of the best won attempt per level and difficulty, as a
// replay script with comment lines on top saying what it is (format in docs/files.md).
#include <cstdint>
#include <string>

#include "game/ReplayScript.h"

namespace kirpo {

// The comment lines at the top of a player's replay.
struct ReplayHeader {
  int level = -1;  // a player's level: the number its name is registered under, if it is
  std::string level_name;  // a player's level: its name
  int difficulty = -1;
  std::string date;
  bool won = false;
  int32_t score = 0;
  int32_t time_bonus = 0;
  std::string level_hash;  // of the level file the replay was recorded on
};

std::string FormatReplayHeader(const ReplayHeader& h);
// Reads the "# key: value" lines before the first step; what is missing or malformed stays unset.
ReplayHeader ParseReplayHeader(const std::string& text);

// FNV-1a of the level file's bytes, 16 hex digits; empty when it cannot be read.
std::string LevelFileHash(const std::string& path);

// <folder>replays/<level>-<easy|hard|crazy>.txt; a player's level: replays/levels/<name>-<difficulty>.txt
std::string PlayerReplayPath(const std::string& user_dir, int level, int difficulty);

enum class ReplayState { Missing, Playable, OutOfDate, Damaged };

struct PlayerReplay {
  ReplayState state = ReplayState::Missing;
  ReplayHeader header;
  ReplayScript script;
};

// Reads the player's replay of a level; OutOfDate when the level file in data_dir is not the one
// it was recorded on (its keys would play into a different result), Damaged when unreadable.
PlayerReplay ReadPlayerReplay(const std::string& user_dir, const std::string& data_dir, int level, int difficulty);

// A replay is a few kilobytes; anything much larger is not one.
constexpr size_t ReplayFileLimit = 1024 * 1024;

}  // namespace kirpo
