// The training panel's view of the player's progress, and watching a level played.
#include <algorithm>
#include <string>
#include <vector>

#include "common/Consts.h"
#include "common/Tr.h"
#include "game/AttractDemo.h"
#include "game/Game.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"
#include "progress/PlayerReplays.h"
#include "progress/Progress.h"
#include "startmenu/StartForm.h"

namespace kirpo {

namespace {

// Every widget position below is offset by these values, which are added to the panel's
// coordinates.
constexpr float kLeft = 10, kTop = 10;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kGreen = 0xFF2EB84A;

// Builds a rounded button panel that shades from top to bottom, plus a centred bold caption label
// parented to it, and returns the panel, which is the part that takes clicks.
Widget& Button(Form& form, const std::string& name, float x, float y, float w, float h, const std::string& caption,
               uint32_t top, uint32_t bottom) {
  Widget& b = form.AddPanel(name, x, y, w, h, top, 10);
  b.fill_bottom = bottom;
  b.stroke = 0xFFE8FFE8;
  b.stroke_width = 2;
  b.hit_test = true;
  Widget& text = form.AddLabel(name + "Caption", x, y, w, h, caption, 24, 0xFFFFFFFF, TextAlign::Center);
  text.valign = TextAlign::Center;
  text.bold = true;
  text.parent = &b;
  // The caption ignores the pointer, so a click on the text lands on the panel beneath it and
  // reaches its on_click.
  text.hit_test = false;
  return b;
}

}  // namespace

// Replaces only the first occurrence of each mark, and an argument whose mark is absent is
// dropped: "Solved %1 of %2" with {"3", "40"} gives "Solved 3 of 40".
std::string FillIn(const std::string& text, std::initializer_list<std::string> args) {
  std::string out = text;
  int n = 1;
  for (const std::string& a : args) {
    const std::string mark = "%" + std::to_string(n++);
    const size_t at = out.find(mark);
    if (at != std::string::npos) out.replace(at, mark.size(), a);
  }
  return out;
}

void DrawSolvedMark(Canvas& c, const RectF& box) {
  const float w = box.Width();
  // A corner radius of half the width makes a square box a round badge; the white outline is a
  // twelfth of the width thick.
  c.FillRoundRect(box, w / 2, kGreen, 0xFF17802E, 1.0f);
  c.StrokeRoundRect(box, w / 2, w / 12, 0xFFFFFFFF, 1.0f);
  // The tick as a row of small squares: down to the bottom of the V, then up to the right.
  const float d = w / 9;
  auto dot = [&](float fx, float fy) {
    // Both coordinates are scaled by the width, so the tick keeps its shape only in a square box.
    const float x = box.left + fx * w, y = box.top + fy * w;
    c.FillRect(RectF{x - d, y - d, x + d, y + d}, 0xFFFFFFFF, 1.0f);
  };
  // The first stroke runs in five dots from (0.25, 0.50) to (0.41, 0.70); the second starts at
  // that same point and climbs in nine dots to (0.77, 0.30).
  for (int i = 0; i <= 4; ++i) dot(0.25f + 0.04f * i, 0.50f + 0.05f * i);
  for (int i = 0; i <= 8; ++i) dot(0.41f + 0.045f * i, 0.70f - 0.05f * i);
}

// ListBoxBox and p_training must already exist, because the labels and buttons are parented to
// p_training and ListBoxBox's key handler gets wrapped.
void StartForm::BuildWatch() {
  SolvedLabel = &form.AddLabel("SolvedLabel", kLeft + 10, kTop + 184, 266, 24, "", 14, kYellow);
  SolvedLabel->valign = TextAlign::Center;
  SolvedLabel->parent = p_training;
  BestLabel = &form.AddLabel("BestLabel", kLeft + 10, kTop + 401, 266, 20, "", 13, 0xFFE0E8FF);
  BestLabel->valign = TextAlign::Center;
  BestLabel->parent = p_training;

  WatchButton = &Button(form, "WatchButton", kLeft + 330, kTop + 300, 260, 40, Tr("Watch"), 0xFF4A78D8, 0xFF23449A);
  WatchButton->parent = p_training;
  WatchButton->hint = Tr("Watch this level played (W)");
  WatchButton->on_click = [this] { WatchButtonClick(); };
  // From the keyboard: W on the level list.
  ListBoxBox->on_key_up = [this, up = ListBoxBox->on_key_up](int vk) {
    if (vk == 'W') {
      WatchButtonClick();
      return true;
    }
    return up && up(vk);
  };

  // The question before a solution is shown: on top of the panel, the rest of it not to be clicked.
  SpoilerPanel = &form.AddPanel("SpoilerPanel", kLeft + 120, kTop + 140, 380, 170, 0xFF101838, 14);
  SpoilerPanel->stroke = kYellow;
  SpoilerPanel->stroke_width = 2;
  // A hit-testing panel catches clicks over it, so the training widgets beneath cannot be pressed
  // while the question shows.
  SpoilerPanel->hit_test = true;
  SpoilerPanel->parent = p_training;
  SpoilerPanel->visible = false;
  // Labels draw one line each: the question in two.
  const char* lines[2] = {Tr("You have not solved this level yet."), Tr("Watching its solution spoils it.")};
  for (int i = 0; i < 2; ++i) {
    Widget& q = form.AddLabel("SpoilerText" + std::to_string(i + 1), kLeft + 130, kTop + 160 + 36 * i, 360, 32,
                              lines[i], 17, 0xFFFFFFFF, TextAlign::Center);
    q.valign = TextAlign::Center;
    q.parent = SpoilerPanel;
  }
  Widget& yes = Button(form, "SpoilerYes", kLeft + 150, kTop + 250, 150, 44, Tr("Watch"), 0xFF48D860, 0xFF1C8A34);
  yes.parent = SpoilerPanel;
  yes.on_click = [this] { WatchShippedSolution(); };
  Widget& no = Button(form, "SpoilerNo", kLeft + 320, kTop + 250, 150, 44, Tr("Not now"), 0xFF8A8FA8, 0xFF4A4F68);
  no.parent = SpoilerPanel;
  no.on_click = [this] { CloseSpoilerQuestion(); };
  // From the keyboard (or a pad): Left and Right choose, Enter or Space answers, Backspace says no.
  for (Widget* w : {&yes, &no}) {
    w->focusable = true;
    w->focus_frame = true;
    // Only the two answer buttons share this ring, so Left and Right both just switch to the other
    // one.
    Widget* other = w == &yes ? &no : &yes;
    w->on_key_down = [this, w, other](int vk, bool) {
      if (vk == VK_LEFT || vk == VK_RIGHT)
        form.SetFocus(other);
      else if (vk == VK_RETURN || vk == VK_SPACE || vk == VK_GAMEPAD_A)
        w->on_click();
      else if (vk == VK_BACK || vk == VK_GAMEPAD_VIEW)
        CloseSpoilerQuestion();
      else
        return false;
      // Reporting the key as handled keeps it from the form; any other key returns false above.
      return true;
    };
  }
  // Kept so that WatchButtonClick can put the focus on the Watch answer when it opens the
  // question.
  spoiler_yes_ = &yes;
}

void StartForm::CloseSpoilerQuestion() {
  // Doing nothing when hidden lets RefreshProgress and WatchShippedSolution call this every time
  // without moving the focus.
  if (!SpoilerPanel->visible) return;
  SpoilerPanel->visible = false;
  form.SetFocus(ListBoxBox);
  form.dirty = true;
}

void StartForm::RefreshProgress() {
  // SolvedLabel is null until BuildWatch has run; before then there is nothing to refresh.
  if (!SolvedLabel) return;
  CloseSpoilerQuestion();
  ShowChosenLevel();
  const int d = g_.st.Difficulty % 3;
  const Progress p = ReadProgressFile(g_.DataDir + "progress.txt");
  // Sized to at least LevelCount, so Solved answers for every built-in index even while the list
  // is still empty.
  solved_.assign(static_cast<size_t>(std::max(ListBox1->Count(), LevelCount)), false);
  // Through LevelAt, a player's level reads the progress stored under its registered number.
  for (size_t i = 0; i < solved_.size(); ++i) solved_[i] = p.At(LevelAt(static_cast<int>(i)), d).solved;
  // The denominator is LevelCount only; progress is counted for the current difficulty.
  SolvedLabel->text = FillIn(Tr("Solved %1 of %2"), {std::to_string(p.SolvedCount(d)), std::to_string(LevelCount)});
  if (const UserLevel* broken = UserLevelAt(SelectedLevel); broken && !broken->Playable()) {
    BestLabel->text.clear();  // a level that does not load has no progress to speak of
    form.dirty = true;
    return;
  }
  const LevelProgress& e = p.At(LevelAt(SelectedLevel), d);
  const PlayerReplay mine = ReadPlayerReplay(g_.DataDir, g_.DataDir, LevelAt(SelectedLevel), d);
  // A stale replay outranks the best score, since the replay cannot be watched.
  if (mine.state == ReplayState::OutOfDate)
    BestLabel->text = Tr("Your replay is out of date: the level has changed");
  else if (e.solved)
    BestLabel->text =
        FillIn(Tr("Best: %1 points, time bonus %2"), {std::to_string(e.best_score), std::to_string(e.best_time_bonus)});
  else if (e.attempts > 0)
    BestLabel->text = FillIn(
        TrPlural("Not solved yet (%1 attempt)", "Not solved yet (%1 attempts)", static_cast<unsigned long>(e.attempts)),
        {std::to_string(e.attempts)});
  else
    BestLabel->text = Tr("Not tried yet");
  form.dirty = true;
}

// Tries, in order: the player's own keys-only replay, shown without a question; a message for an
// out-of-date replay; and only then the shipped solution.
void StartForm::WatchButtonClick() {
  const int d = g_.st.Difficulty % 3;
  const PlayerReplay mine = ReadPlayerReplay(g_.DataDir, g_.DataDir, LevelAt(SelectedLevel), d);
  if (mine.state == ReplayState::Playable && mine.script.KeysOnly()) {
    Watch(mine.script, LevelAt(SelectedLevel), d);
    return;
  }
  if (mine.state == ReplayState::OutOfDate) {
    // Its keys would play into a different result on the changed level: it is not shown.
    BestLabel->text = Tr("Your replay is out of date: the level has changed");
    form.dirty = true;
    return;
  }
  ReplayScript solution;
  int difficulty = d;
  // Nothing to ask about when there is nothing to show, and nothing to spoil once solved.
  if (Solved(SelectedLevel) || !ShippedSolution(solution, difficulty)) {
    WatchShippedSolution();
    return;
  }
  SpoilerPanel->visible = true;
  form.SetFocus(spoiler_yes_);
  form.dirty = true;
}

// Fails for an unproved player's level. A built-in level also needs its generated-figures file,
// and there SelectedLevel is used directly as the level number.
bool StartForm::ShippedSolution(ReplayScript& script, int& difficulty) const {
  std::vector<uint8_t> bytes;
  difficulty = g_.st.Difficulty % 3;
  if (const UserLevel* mine = UserLevelAt(SelectedLevel)) {
    // The author's proof: it plays on the difficulty it was recorded on.
    if (!mine->proved || !ReadFileBytes(mine->replay_path, bytes, ReplayFileLimit)) return false;
    const std::string text(bytes.begin(), bytes.end());
    const ReplayHeader header = ParseReplayHeader(text);
    // A negative difficulty in the header keeps the current difficulty.
    if (header.difficulty >= 0) difficulty = header.difficulty;
    return ParseReplayScript(text, script) && script.KeysOnly();
  }
  return ReadFileBytes(DemoReplayPath(g_.DataDir, SelectedLevel, g_.st.Difficulty % 3), bytes, ReplayFileLimit) &&
         ParseReplayScript(std::string(bytes.begin(), bytes.end()), script) && script.KeysOnly() &&
         FileExists(g_.DataDir + "generatedfigures_" + std::to_string(SelectedLevel) + ".txt");
}

void StartForm::WatchShippedSolution() {
  CloseSpoilerQuestion();
  ReplayScript script;
  int difficulty = 0;
  if (!ShippedSolution(script, difficulty)) {
    BestLabel->text = Tr("No solution of this level to watch");
    form.dirty = true;
    return;
  }
  Watch(script, LevelAt(SelectedLevel), difficulty);
}

void StartForm::Watch(const ReplayScript& script, int level, int difficulty) {
  // A second request made while already returning is ignored.
  if (returning_) return;
  // The next showing opens on the training panel again.
  reopen_training_ = true;
  WatchReplay(g_, script, level, difficulty);
  // Leaving without a start request, so the game plays the replay it was just handed.
  ReturnToCaller(false);
}

}  // namespace kirpo
