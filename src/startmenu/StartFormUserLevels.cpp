// The player's own levels in the training list: their entries, pictures and errors, and starting one.
#include <algorithm>
#include <string>
#include <vector>

#include "common/Consts.h"
#include "common/Tr.h"
#include "game/Game.h"
#include "levels/UserLevels.h"
#include "startmenu/StartForm.h"

namespace kirpo {

namespace {

constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBroken = 0xFF5A1620;
constexpr uint32_t kUnproved = 0xFFE08A1E;

// The words of a text in lines of at most width characters; a longer word is cut.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t p = 0;
  while (p < text.size()) {
    size_t end = text.find(' ', p);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(p, end - p);
    p = end + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, width));
      word = word.substr(width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

int StartForm::LevelAt(int index) const {
  if (const UserLevel* mine = UserLevelAt(index)) return mine->level;
  return index;
}

const UserLevel* StartForm::UserLevelAt(int index) const {
  const int i = index - (LastLevel + 1);
  if (i < 0 || i >= static_cast<int>(g_.UserLevels.size())) return nullptr;
  return &g_.UserLevels[static_cast<size_t>(i)];
}

void StartForm::StartSelected(int index) {
  const UserLevel* mine = UserLevelAt(index);
  if (mine && !mine->Playable()) return;  // its error is shown in place of its picture
  g_.st.StartLevel = LevelAt(index);
  ReturnToCaller(true);
}

void StartForm::ShowChosenLevel() {
  Widget* label = form.Find("LevelLabel");
  const UserLevel* mine = UserLevelAt(SelectedLevel);
  StartLevelButton->visible = !mine || mine->Playable();
  WatchButton->visible = !mine || mine->Playable();
  if (!label) return;
  if (!mine)
    label->text = TrWith("Level %s", {std::to_string(SelectedLevel + 1)});
  else if (!mine->Playable())
    label->text = TrWith("Your level %s is broken", {mine->name});
  else if (!mine->proved)
    label->text = TrWith("Your level %s, unproved", {mine->name});
  else
    label->text = TrWith("Your level %s", {mine->name});
}

void StartForm::PaintUserLevelItem(Canvas& c, const RectF& cell, const RectF& icon, const UserLevel& level,
                                   bool selected, float s) {
  PaintUserLevelPreview(c, icon, level, s * 0.6f);
  // The name on a dark strip along the foot of the cell (the picture may reach below it), where the
  // built-in levels show nothing.
  const float foot = std::min(icon.bottom, cell.bottom - 2 * s);
  const RectF strip{icon.left, foot - 18 * s, icon.right, foot};
  c.FillRect(strip, 0xFF000000, 0.6f);
  c.DrawText(level.name, RectF{strip.left + 4 * s, strip.top, strip.right - 4 * s, strip.bottom}, 12 * s, true,
             selected ? kYellow : 0xFFFFFFFF, 1.0f, TextAlign::Center, TextAlign::Center);
  if (level.Playable() && !level.proved) {
    // Unproved: no replay beside it wins it. An orange "?" where a built-in level has its number.
    const RectF tag{cell.right - 33 * s, cell.top + 3 * s, cell.right - 3 * s, cell.top + 25 * s};
    c.FillRoundRect(tag, 6 * s, kUnproved, 0xFFA05A0A, 1.0f);
    c.DrawText("?", tag, 16 * s, true, 0xFFFFFFFF, 1.0f, TextAlign::Center, TextAlign::Center);
  }
}

void StartForm::PaintUserLevelPreview(Canvas& c, const RectF& box, const UserLevel& level, float s) {
  if (level.Playable()) {
    if (const Bitmap* picture = previews.Preview(level.level); picture && !picture->Empty())
      c.DrawBitmap(*picture, RectF{0, 0, float(picture->Width()), float(picture->Height())}, box, 1.0f);
    return;
  }
  // A broken level shows why, as the loader said it, in place of its picture.
  c.FillRect(box, kBroken, 1.0f);
  const float size = 13 * s, line = size * 1.3f;
  const size_t width = static_cast<size_t>(std::max(8.0f, box.Width() / (size * 0.55f)));
  float y = box.top + 6 * s;
  for (const std::string& text : Wrap(level.error, width)) {
    if (y + line > box.bottom) break;
    c.DrawText(text, RectF{box.left + 6 * s, y, box.right - 6 * s, y + line}, size, false, 0xFFFFE0E0, 1.0f,
               TextAlign::Leading, TextAlign::Center);
    y += line;
  }
}

}  // namespace kirpo
