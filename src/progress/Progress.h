#pragma once
// What the player has done on each level and difficulty: attempts, whether it was ever won, and
// the best score and time bonus of a won attempt. Kept in progress.txt (format in docs/files.md).
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "common/Consts.h"

namespace kirpo {

struct LevelProgress {
  int32_t attempts = 0;
  bool solved = false;
  int32_t best_score = 0;       // points won in the level itself, from 0 at its start
  int32_t best_time_bonus = 0;  // the time bonus left when it was won
  bool operator==(const LevelProgress&) const = default;
};

constexpr int LevelCount = LastLevel + 1;

struct Progress {
  std::array<std::array<LevelProgress, 3>, LevelCount> levels{};
  // The player's own levels by name: their numbers change from run to run, their names do not.
  std::map<std::string, std::array<LevelProgress, 3>> named;
  // Out-of-range levels and difficulties give a scratch entry, never a crash. A player's level
  // (a registered number) is found by its name; more than NamedLimit of them are not kept.
  LevelProgress& At(int level, int difficulty);
  const LevelProgress& At(int level, int difficulty) const;
  LevelProgress& Named(const std::string& name, int difficulty);
  const LevelProgress& Named(const std::string& name, int difficulty) const;
  // Of the built-in levels.
  int SolvedCount(int difficulty) const;
  static constexpr size_t NamedLimit = 1000;
  bool operator==(const Progress&) const = default;
};

// "easy", "hard", "crazy"; -1 for anything else.
const char* DifficultyWord(int difficulty);
int DifficultyFromWord(const std::string& word);

std::string FormatProgress(const Progress& p);
// Reads what it can: a line that is not one the game writes is skipped, the rest stays.
Progress ParseProgress(const std::string& bytes);
// The file as the game writes it: reading and writing it again would change nothing.
bool IsSoundProgressFile(const std::string& bytes);

// A missing or unreadable file reads as no progress.
Progress ReadProgressFile(const std::string& path);
// Crash-safe; a damaged file is kept as path + ".bad" before it is replaced.
bool WriteProgressFile(const std::string& path, const Progress& p, std::string* why = nullptr);

// An attempt has begun; a won attempt with its level score and time bonus. True when the result
// is a new best score (or the same score with more time left).
void CountAttempt(Progress& p, int level, int difficulty);
bool CountWin(Progress& p, int level, int difficulty, int32_t score, int32_t time_bonus);

}  // namespace kirpo
