/*
 * Reads and writes replay scripts: each line holds frames and keys, a tap, a pause, a touch or
 * button mode switch, or the runners count, and '#' starts a comment. Parsed steps are kept in
 * order in ReplayScript, whose queries walk them; FormatReplayScript writes the same grammar back.
 */
#include "game/ReplayScript.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/Consts.h"

namespace kirpo {

namespace {

// Strips spaces, tabs and carriage returns from both ends; an all-blank line becomes empty.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Digits only, no sign; at most 12 of them, so the value stays well within int64. "0" parses but
// returns false.
bool ParseFrames(const std::string& word, int64_t& out) {
  if (word.empty() || word.size() > 12) return false;
  int64_t v = 0;
  for (char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return v > 0;
}

// Letters in any case, repeats allowed: "ur" gives ReplayUp | ReplayRight = 9. "-" means no keys.
bool ParseKeys(const std::string& word, uint8_t& out) {
  out = 0;
  if (word == "-") return true;
  if (word.empty()) return false;
  for (char c : word) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'U': out |= ReplayUp; break;
      case 'D': out |= ReplayDown; break;
      case 'L': out |= ReplayLeft; break;
      case 'R': out |= ReplayRight; break;
      case 'F': out |= ReplayFire; break;
      case 'C': out |= ReplayControl; break;
      default: return false;
    }
  }
  return true;
}

bool ParseCoordinate(const std::string& word, float& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // The whole word must be a number within range; a NaN fails the range test because its
  // comparisons are false.
  if (errno != 0 || end != word.c_str() + word.size() || !(v > -1e6 && v < 1e6)) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace

// Pauses, taps and mode switches take no frames here.
int64_t ReplayScript::TotalFrames() const {
  int64_t n = 0;
  for (const ReplayStep& s : steps)
    if (s.kind == ReplayStep::Kind::Hold) n += s.frames;
  return n;
}

// Walks the holds, subtracting each length: with 3 U then 2 R, frame 4 passes the first hold with
// 1 left and gets R. Frame 0 or below gives no keys.
uint8_t ReplayScript::KeysAt(int64_t frame) const {
  if (frame < 1) return 0;
  for (const ReplayStep& s : steps) {
    if (s.kind != ReplayStep::Kind::Hold) continue;
    if (frame <= s.frames) return s.keys;
    frame -= s.frames;
  }
  return 0;
}

// An empty script counts as keys only.
bool ReplayScript::KeysOnly() const {
  for (const ReplayStep& s : steps)
    if (s.kind != ReplayStep::Kind::Hold) return false;
  return true;
}

bool ParseReplayScript(const std::string& text, ReplayScript& out, std::string* error) {
  out.steps.clear();
  // The result is reset first; after a failure it keeps the steps read so far.
  out.runners = 4;
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++line_no;
    const size_t hash = raw.find('#');
    const std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (line.empty()) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;  // only other white space, such as a vertical tab or a form feed
    ReplayStep step;
    if (w[0] == "tap") {
      if (w.size() != 3 || !ParseCoordinate(w[1], step.x) || !ParseCoordinate(w[2], step.y))
        return fail("expected \"tap <x> <y>\" in design units");
      step.kind = ReplayStep::Kind::Tap;
    } else if (w[0] == "pause") {
      if (w.size() != 2 || !ParseFrames(w[1], step.frames))
        return fail("expected \"pause <ms>\" with a whole number of ms above 0");
      step.kind = ReplayStep::Kind::Pause;
    } else if (w[0] == "runners") {
      int64_t n = 0;
      // Only before the first step; "0" is tested apart because ParseFrames refuses zero.
      if (w.size() != 2 || !out.steps.empty() || (w[1] != "0" && (!ParseFrames(w[1], n) || n > 4)))
        return fail("expected \"runners <0..4>\" before the first step");
      out.runners = static_cast<int32_t>(n);
      // The runners line adds no step.
      continue;
    } else if (w[0] == "touch" || w[0] == "buttons") {
      if (w.size() != 1) return fail("\"" + w[0] + "\" takes nothing after it");
      step.kind = w[0] == "touch" ? ReplayStep::Kind::TouchMode : ReplayStep::Kind::ButtonMode;
    } else {
      if (w.size() != 2) return fail("expected \"<frames> <keys>\"");
      if (!ParseFrames(w[0], step.frames)) return fail("frame count must be a whole number above 0");
      if (!ParseKeys(w[1], step.keys)) return fail("keys are \"-\" or letters of U D L R F C");
    }
    out.steps.push_back(step);
  }
  return true;
}

std::string FormatReplayScript(const ReplayScript& script) {
  std::string text;
  // The runners line is written only when it differs from the default 4.
  if (script.runners != 4) text += "runners " + std::to_string(script.runners) + "\n";
  for (const ReplayStep& s : script.steps) {
    switch (s.kind) {
      case ReplayStep::Kind::Hold: {
        std::string keys;
        // Keys are written in the fixed order U D L R F C, and none as "-", which ParseKeys reads
        // back.
        if (s.keys & ReplayUp) keys += 'U';
        if (s.keys & ReplayDown) keys += 'D';
        if (s.keys & ReplayLeft) keys += 'L';
        if (s.keys & ReplayRight) keys += 'R';
        if (s.keys & ReplayFire) keys += 'F';
        if (s.keys & ReplayControl) keys += 'C';
        text += std::to_string(s.frames) + " " + (keys.empty() ? "-" : keys) + "\n";
        break;
      }
      case ReplayStep::Kind::Tap: {
        char buf[64];
        // Nine significant digits are enough to read a float back exactly.
        std::snprintf(buf, sizeof buf, "tap %.9g %.9g\n", static_cast<double>(s.x), static_cast<double>(s.y));
        text += buf;
        break;
      }
      case ReplayStep::Kind::TouchMode: text += "touch\n"; break;
      case ReplayStep::Kind::ButtonMode: text += "buttons\n"; break;
      case ReplayStep::Kind::Pause: text += "pause " + std::to_string(s.frames) + "\n"; break;
    }
  }
  return text;
}

// Up and down use the game's own key codes; the others are fixed.
std::vector<int> ReplayKeyCodes(uint8_t keys, int up_key, int down_key) {
  std::vector<int> out;
  if (keys & ReplayUp) out.push_back(up_key);
  if (keys & ReplayDown) out.push_back(down_key);
  if (keys & ReplayLeft) out.push_back(VK_LEFT);
  if (keys & ReplayRight) out.push_back(VK_RIGHT);
  if (keys & ReplayFire) out.push_back(VK_SPACE);
  if (keys & ReplayControl) out.push_back(VK_CONTROL);
  return out;
}

}  // namespace kirpo
