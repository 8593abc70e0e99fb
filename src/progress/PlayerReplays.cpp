/*
 * Writes and reads the comment header of a player's replay and decides whether a stored replay can
 * still be played. FormatReplayHeader produces "# key: value" lines that ParseReplayHeader reads
 * back. A player's level is keyed by its name, a built-in level by its number. LevelFileHash
 * fingerprints the level file when the replay is recorded. ReadPlayerReplay recomputes that
 * fingerprint from data_dir and compares it with the header's "level file" line, so a replay
 * recorded on an edited level reports OutOfDate instead of playing its keys into a different
 * result.
 */
#include "progress/PlayerReplays.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <vector>

#include "common/Consts.h"
#include "levels/LevelLoader.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "progress/Progress.h"
#include "scores/HiScoreFile.h"
#include "settings/Settings.h"

namespace kirpo {

namespace {

// An all-blank string yields empty; otherwise both ends lose spaces, tabs and carriage returns, so
// " 3\r" gives "3".
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool Number(const std::string& text, int32_t low, int32_t high, int32_t& out) {
  int v = 0;
  if (!ParseInt(text, v) || v < low || v > high) return false;
  out = v;
  return true;
}

// Accepts exactly what LevelFileHash writes, sixteen lowercase hex digits; uppercase or shorter
// forms leave level_hash empty.
bool IsHash(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// "won, score 1250, time bonus 8400"
void ParseResult(const std::string& value, ReplayHeader& h) {
  // Reads six whitespace-separated words. For "won, score 1250, time bonus 8400", score is "1250,"
  // and loses its comma below, and bonus is "8400". Any mismatch returns with h untouched, so won
  // stays false.
  std::istringstream in(value);
  std::string outcome, score_word, score, time_word, bonus_word, bonus;
  if (!(in >> outcome >> score_word >> score >> time_word >> bonus_word >> bonus)) return;
  int32_t s = 0, b = 0;
  if (outcome != "won," || score_word != "score" || time_word != "time" || bonus_word != "bonus") return;
  if (!score.empty() && score.back() == ',') score.pop_back();
  if (!Number(score, 0, MaxScore, s) || !Number(bonus, 0, MaxScore, b)) return;
  h.won = true;
  h.score = s;
  h.time_bonus = b;
}

}  // namespace

std::string FormatReplayHeader(const ReplayHeader& h) {
  // The title line has no colon, so ParseReplayHeader skips it.
  std::string text = "# Kirpo replay\n";
  // A player's level is named: its number is that of one run only.
  text += "# level: " + (IsUserLevel(h.level) ? UserLevelName(h.level) : std::to_string(h.level)) + "\n";
  text += std::string("# difficulty: ") + DifficultyWord(h.difficulty) + "\n";
  if (!h.date.empty()) text += "# date: " + h.date + "\n";
  // Only a win gets a result line, and its wording is the one ParseResult checks word by word.
  if (h.won)
    text += "# result: won, score " + std::to_string(h.score) + ", time bonus " + std::to_string(h.time_bonus) + "\n";
  if (!h.level_hash.empty()) text += "# level file: " + h.level_hash + "\n";
  return text;
}

ReplayHeader ParseReplayHeader(const std::string& text) {
  ReplayHeader h;
  // Only the first 4096 bytes are looked at. A later line with the same key can overwrite an
  // earlier value.
  for (const std::string& raw : SplitLines(text.substr(0, 4096))) {
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    if (line[0] != '#') break;  // the header ends with the first step
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trim(line.substr(1, colon - 1));
    const std::string value = Trim(line.substr(colon + 1));
    if (key == "level") {
      int32_t v = 0;
      // A number in range is a built-in level and leaves level_name empty; otherwise a valid
      // player's level name sets both the name and its number for this run.
      if (Number(value, 0, LastLevel, v)) {
        h.level = v;
      } else if (IsUserLevelName(value)) {
        h.level_name = value;
        h.level = UserLevelNumber(value);
      }
    } else if (key == "difficulty") {
      h.difficulty = DifficultyFromWord(value);
    } else if (key == "date") {
      h.date = PrintableText(value, 40);
    } else if (key == "result") {
      ParseResult(value, h);
    } else if (key == "level file") {
      if (IsHash(value)) h.level_hash = value;
    }
  }
  return h;
}

std::string LevelFileHash(const std::string& path) {
  std::vector<uint8_t> bytes;
  // An existing but empty file still hashes to sixteen digits; only a missing or unreadable file
  // gives an empty result.
  if (!FileExists(path) || !ReadFileBytes(path, bytes)) return {};
  uint64_t h = 0xcbf29ce484222325ULL;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ULL;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

std::string PlayerReplayPath(const std::string& user_dir, int level, int difficulty) {
  if (IsUserLevel(level))
    return user_dir + "replays/levels/" + UserLevelName(level) + "-" + DifficultyWord(difficulty) + ".txt";
  return user_dir + "replays/" + std::to_string(level) + "-" + DifficultyWord(difficulty) + ".txt";
}

PlayerReplay ReadPlayerReplay(const std::string& user_dir, const std::string& data_dir, int level, int difficulty) {
  PlayerReplay r;
  const std::string path = PlayerReplayPath(user_dir, level, difficulty);
  if (!FileExists(path)) return r;
  std::vector<uint8_t> bytes;
  // Set before the checks so that every return below except the last reports Damaged.
  r.state = ReplayState::Damaged;
  // Reading one byte past the limit tells a file over the limit from one exactly at it.
  if (!ReadFileBytes(path, bytes, ReplayFileLimit + 1) || bytes.size() > ReplayFileLimit) return r;
  const std::string text(bytes.begin(), bytes.end());
  r.header = ParseReplayHeader(text);
  // A player's level is matched by name, since its number can differ between runs.
  const bool same_level = IsUserLevel(level) ? r.header.level_name == UserLevelName(level) : r.header.level == level;
  if (!ParseReplayScript(text, r.script) || !same_level || r.header.difficulty != difficulty) return r;
  const std::string hash = LevelFileHash(LevelFilePath(data_dir, level));
  // An empty hash (level file missing or unreadable) or a header without a "level file" line never
  // matches, so such a replay is OutOfDate.
  r.state = !hash.empty() && hash == r.header.level_hash ? ReplayState::Playable : ReplayState::OutOfDate;
  return r;
}

}  // namespace kirpo
