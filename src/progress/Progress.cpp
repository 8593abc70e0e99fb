/*
 * Reads and writes progress.txt, one line per level and difficulty that has any progress, and
 * gives checked access to the entries in memory. At and Named turn a level number or a player's
 * level name, plus a difficulty, into a reference, falling back to a scratch entry for anything
 * out of range. FormatProgress and ParseProgress are each other's inverse on files the game
 * writes. IsSoundProgressFile uses that round trip so WriteProgressFile can set aside any file
 * that is not byte for byte what formatting would give. CountAttempt and CountWin update one entry
 * when an attempt begins and when it is won.
 */
#include "progress/Progress.h"

#include <sstream>
#include <vector>

#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "scores/HiScoreFile.h"
#include "settings/Settings.h"

namespace kirpo {

namespace {

// 57 levels and up to NamedLimit of the player's own, times three difficulties of short lines; a
// larger file is not one of ours.
constexpr size_t MaxFileSize = 512 * 1024;
// A line of a player's level names it "my:<name>": a name may be all digits, a built-in level's
// number never has the prefix.
constexpr const char* NamePrefix = "my:";
// Caps attempts so the count stays within the ten digits InRange reads back.
constexpr int32_t MaxAttempts = 999999999;
constexpr const char* Header = "# Kirpo progress: level difficulty attempts solved|open best-score best-time-bonus\n";
const char* const Words[3] = {"easy", "hard", "crazy"};

// More than ten characters fail before ParseInt, which keeps any value inside int32_t; "0" on its
// own passes.
bool InRange(const std::string& text, int32_t low, int32_t high, int32_t& out) {
  int v = 0;
  // Only plain digits: "+5" or "05" would read back as a different line.
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  if (!ParseInt(text, v) || v < low || v > high) return false;
  out = v;
  return true;
}

// Fills one entry from a line. A later line for the same level and difficulty overwrites the
// earlier one; since FormatProgress writes each entry once, such a file is not sound and is copied
// aside on the next write.
bool ParseLine(const std::string& line, Progress& p) {
  std::istringstream in(line);
  std::string level, difficulty, attempts, solved, score, bonus, rest;
  // Exactly six words: a seventh fails the line, as does a missing one.
  if (!(in >> level >> difficulty >> attempts >> solved >> score >> bonus) || (in >> rest)) return false;
  LevelProgress e;
  int32_t lv = 0;
  const int d = DifficultyFromWord(difficulty);
  // rfind at position 0 is a prefix test, so "my:castle" names the player's level "castle".
  const bool named = level.rfind(NamePrefix, 0) == 0;
  const std::string name = named ? level.substr(std::string(NamePrefix).size()) : std::string();
  if ((named ? !IsUserLevelName(name) : !InRange(level, 0, LastLevel, lv)) || d < 0 ||
      !InRange(attempts, 0, MaxAttempts, e.attempts) || !InRange(score, 0, MaxScore, e.best_score) ||
      !InRange(bonus, 0, MaxScore, e.best_time_bonus))
    return false;
  // Anything other than "solved" or "open" fails the line.
  if (solved == "solved") e.solved = true;
  else if (solved != "open") return false;
  // A line that repeats a level or difficulty, or one that would make the entry up, reads as not ours.
  if (e == LevelProgress{}) return false;
  (named ? p.Named(name, d) : p.At(lv, d)) = e;
  return true;
}

}  // namespace

LevelProgress& Progress::Named(const std::string& name, int difficulty) {
  // The entry returned for rejected input is reset on each rejection, so anything written into it
  // is lost and never saved. Once NamedLimit names are held, a new name is refused, but names
  // already held still get their real entry.
  static LevelProgress scratch;
  if (difficulty < 0 || difficulty > 2 || !IsUserLevelName(name) ||
      (named.size() >= NamedLimit && named.find(name) == named.end()))
    return scratch = LevelProgress{};
  return named[name][static_cast<size_t>(difficulty)];
}

// The const form never inserts: an unknown name reads as an all-zero entry.
const LevelProgress& Progress::Named(const std::string& name, int difficulty) const {
  static const LevelProgress none;
  const auto it = named.find(name);
  if (difficulty < 0 || difficulty > 2 || it == named.end()) return none;
  return it->second[static_cast<size_t>(difficulty)];
}

LevelProgress& Progress::At(int level, int difficulty) {
  static LevelProgress scratch;
  // A player's level is stored under its name, so its progress survives the number changing.
  if (IsUserLevel(level)) return Named(UserLevelName(level), difficulty);
  if (level < 0 || level > LastLevel || difficulty < 0 || difficulty > 2) return scratch = LevelProgress{};
  return levels[static_cast<size_t>(level)][static_cast<size_t>(difficulty)];
}

const LevelProgress& Progress::At(int level, int difficulty) const {
  static const LevelProgress none;
  if (IsUserLevel(level)) return Named(UserLevelName(level), difficulty);
  if (level < 0 || level > LastLevel || difficulty < 0 || difficulty > 2) return none;
  return levels[static_cast<size_t>(level)][static_cast<size_t>(difficulty)];
}

int Progress::SolvedCount(int difficulty) const {
  int n = 0;
  // Only numbers 0..LastLevel are counted, so named entries never add to it.
  for (int level = 0; level <= LastLevel; ++level) n += At(level, difficulty).solved ? 1 : 0;
  return n;
}

// Out-of-range difficulties give "easy" here; DifficultyFromWord is the one that answers -1.
const char* DifficultyWord(int difficulty) { return difficulty >= 0 && difficulty <= 2 ? Words[difficulty] : "easy"; }

int DifficultyFromWord(const std::string& word) {
  for (int d = 0; d < 3; ++d)
    if (word == Words[d]) return d;
  return -1;
}

std::string FormatProgress(const Progress& p) {
  std::string text = Header;
  auto line = [&text](const std::string& level, int d, const LevelProgress& e) {
    // All-zero entries are not written, which is why ParseLine rejects an all-zero line: the round
    // trip stays exact.
    if (e == LevelProgress{}) return;
    text += level + " " + Words[d] + " " + std::to_string(e.attempts) + " " + (e.solved ? "solved" : "open") + " " +
            std::to_string(e.best_score) + " " + std::to_string(e.best_time_bonus) + "\n";
  };
  // Built-in levels come first in number order, then the player's levels in the map's name order.
  // ParseLine accepts any order, but only this one is sound.
  for (int level = 0; level <= LastLevel; ++level)
    for (int d = 0; d < 3; ++d) line(std::to_string(level), d, p.At(level, d));
  for (const auto& [name, entries] : p.named)
    for (int d = 0; d < 3; ++d) line(NamePrefix + name, d, entries[static_cast<size_t>(d)]);
  return text;
}

Progress ParseProgress(const std::string& bytes) {
  Progress p;
  // Comment and blank lines are dropped, so a file with any besides the exact Header is not sound.
  for (const std::string& line : SplitLines(bytes.substr(0, MaxFileSize))) {
    if (line.empty() || line[0] == '#') continue;
    ParseLine(line, p);
  }
  return p;
}

// A file with an all-zero line, a leading zero or entries out of order fails this test, even
// though ParseProgress still reads the rest.
bool IsSoundProgressFile(const std::string& bytes) { return FormatProgress(ParseProgress(bytes)) == bytes; }

Progress ReadProgressFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!FileExists(path) || !ReadFileBytes(path, bytes, MaxFileSize)) return Progress{};
  return ParseProgress(std::string(bytes.begin(), bytes.end()));
}

bool WriteProgressFile(const std::string& path, const Progress& p, std::string* why) {
  return ReplacePlayerFile(path, FormatProgress(p), MaxFileSize, IsSoundProgressFile, "progress", why);
}

void CountAttempt(Progress& p, int level, int difficulty) {
  LevelProgress& e = p.At(level, difficulty);
  // Saturates at MaxAttempts instead of overflowing.
  if (e.attempts < MaxAttempts) ++e.attempts;
}

bool CountWin(Progress& p, int level, int difficulty, int32_t score, int32_t time_bonus) {
  LevelProgress& e = p.At(level, difficulty);
  // Take a best of 1250 with bonus 8400: a win of 1250/8500 is better, 1300/0 is better, and
  // 1200/9999 is not. The first win is always better, whatever it scores.
  const bool better = !e.solved || score > e.best_score || (score == e.best_score && time_bonus > e.best_time_bonus);
  if (better) {
    e.best_score = score;
    e.best_time_bonus = time_bonus;
  }
  // solved is set even when the best stays, and for an out-of-range level all of this lands in the
  // scratch entry.
  e.solved = true;
  return better;
}

}  // namespace kirpo
