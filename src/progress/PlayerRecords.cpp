#include "progress/PlayerRecords.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "common/Consts.h"
#include "common/Errors.h"
#include "game/Game.h"
#include "levels/LevelLoader.h"
#include "platform/FileUtil.h"
#include "progress/PlayerReplays.h"
#include "scores/HiScores.h"

namespace kirpo {

uint8_t ActionKeys(const GameState& st) {
  // In touch mode the on-screen steering comes from taps, which the script keeps as taps.
  const bool buttons = st.ShowNavButtons;
  uint8_t keys = 0;
  if (st.KeyDown(st.UpKeyCode) || (buttons && st.NavUp)) keys |= ReplayUp;
  if (st.KeyDown(st.DownKeyCode) || (buttons && st.NavDown)) keys |= ReplayDown;
  if (st.KeyDown(VK_LEFT) || (buttons && st.NavLeft)) keys |= ReplayLeft;
  if (st.KeyDown(VK_RIGHT) || (buttons && st.NavRight)) keys |= ReplayRight;
  if (st.KeyDown(VK_SPACE) || st.KeyDown(VK_CONTROL) || st.NavJump) keys |= ReplayFire;
  return keys;
}

PlayerRecords::PlayerRecords(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  progress_ = ReadProgressFile(ProgressPath());
}

void PlayerRecords::Attach(Game& g) {
  g.PlayFrameHook = [this](Game& game, bool frame_end) { Frame(game, frame_end); };
  g.TapHook = [this](Game&, float x, float y) { Tap(x, y); };
}

void PlayerRecords::BeginAttempt(Game& g) {
  const GameState& st = g.st;
  active_ = true;
  decided_ = false;
  started_at_ = st.LevelStartedAt;
  level_ = st.Level;
  difficulty_ = st.Difficulty;
  start_score_ = st.Score;
  frames_ = 0;
  script_ = ReplayScript{};
  script_.runners = st.Runner;
  buttons_ = true;  // what a replay starts in
  CountAttempt(progress_, level_, difficulty_);
  Save();
}

void PlayerRecords::Hold(uint8_t keys) {
  if (!script_.steps.empty()) {
    ReplayStep& last = script_.steps.back();
    if (last.kind == ReplayStep::Kind::Hold && last.keys == keys) {
      ++last.frames;
      return;
    }
  }
  ReplayStep step;
  step.kind = ReplayStep::Kind::Hold;
  step.frames = 1;
  step.keys = keys;
  script_.steps.push_back(step);
}

void PlayerRecords::Tap(float x, float y) {
  if (!active_ || decided_) return;
  ReplayStep step;
  step.kind = ReplayStep::Kind::Tap;
  step.x = x;
  step.y = y;
  script_.steps.push_back(step);
}

void PlayerRecords::Frame(Game& g, bool frame_end) {
  const GameState& st = g.st;
  if (!frame_end) {
    if (!active_ || st.LevelStartedAt != started_at_) BeginAttempt(g);
    if (decided_) return;
    if (st.ShowNavButtons != buttons_) {
      buttons_ = st.ShowNavButtons;
      ReplayStep step;
      step.kind = buttons_ ? ReplayStep::Kind::ButtonMode : ReplayStep::Kind::TouchMode;
      script_.steps.push_back(step);
    }
    // Script frame n falls 500 + n x 15.625 ms after the level's start, where a replay of a fresh game
    // has it (its frame loop starts half a second after the level). The frame is told by its time,
    // not counted: the first frames of a program just started run no game frame, and a frame the
    // loop missed was still a frame of the replay.
    const int64_t since = st.Now() - started_at_ - 500;
    if (since <= 0) return;
    const int64_t frame = std::max<int64_t>(1, (since * 8 + 62) / 125);
    if (frame <= frames_) return;
    const uint8_t keys = st.Tot || st.MissionCompleted ? 0 : ActionKeys(st);
    while (frames_ < frame) {
      ++frames_;
      Hold(keys);
    }
    return;
  }
  if (!active_ || decided_ || st.LevelStartedAt != started_at_ || frames_ == 0) return;
  if (st.MissionCompleted) {
    decided_ = true;
    Won(g);
  } else if (st.Tot) {
    decided_ = true;
  }
}

void PlayerRecords::Won(Game& g) {
  const GameState& st = g.st;
  ReplayHeader h;
  h.level = level_;
  h.difficulty = difficulty_;
  h.date = NowAsDatum();
  h.won = true;
  h.score = st.Score - start_score_;
  h.time_bonus = st.TimeBonus;
  h.level_hash = LevelFileHash(LevelFilePath(g.DataDir, level_));
  CountWin(progress_, level_, difficulty_, h.score, h.time_bonus);
  Save();
  last_win_ = h;

  // The best replay stays, unless it no longer plays on this level file.
  const PlayerReplay old = ReadPlayerReplay(folder_, g.DataDir, level_, difficulty_);
  if (old.state == ReplayState::Playable && old.header.won &&
      (old.header.score > h.score || (old.header.score == h.score && old.header.time_bonus >= h.time_bonus)))
    return;
  const std::string text = FormatReplayHeader(h) + FormatReplayScript(script_);
  const std::string path = PlayerReplayPath(folder_, level_, difficulty_);
  if (!MakeDirs(std::filesystem::path(path).parent_path().string()) || !WriteFileAtomically(path, text.data(), text.size()))
    WriteLog("replay: " + DescribeWriteError(path, errno));
}

void PlayerRecords::Save() {
  std::string why;
  if (!WriteProgressFile(ProgressPath(), progress_, &why)) WriteLog("progress not saved: " + why);
}

}  // namespace kirpo
