/*
 * Asks before quitting on Esc during play and draws the question over the dimmed picture.
 */
#include "game/QuitQuestion.h"

#include "common/Consts.h"
#include "common/Tr.h"
#include "game/Game.h"
#include "game/Hud.h"

namespace kirpo {

QuitQuestion::Answer QuitQuestion::Keys(std::array<uint8_t, 256>& keys, bool in_play) {
  std::array<bool, 256> pressed{};
  bool any = false;
  // A key counts as pressed when its high bit is set now and was not set in the previous frame.
  for (size_t vk = 1; vk < keys.size(); ++vk) {
    const bool down = (keys[vk] & 0x80) != 0;
    pressed[vk] = down && !before_[vk];
    before_[vk] = down;
    any = any || pressed[vk];
  }
  // Only this frame's taken keys are listed.
  taken_ = {};
  auto take = [&] {
    for (size_t vk = 0; vk < keys.size(); ++vk)
      if (pressed[vk]) taken_[vk] = true, keys[vk] = 0;
  };
  // Closed, only an Esc press during play opens the question.
  if (!open_) {
    if (!in_play || !pressed[VK_ESCAPE]) return Answer::None;
    open_ = true;
    take();
    return Answer::Asked;
  }
  // Open, any new press answers: Esc or Enter quits, any other key goes on.
  if (!any) return Answer::None;
  open_ = false;
  const bool quit = pressed[VK_ESCAPE] || pressed[VK_RETURN];
  take();
  return quit ? Answer::Quit : Answer::GoOn;
}

void DrawQuitQuestion(const Game& g, Canvas& c) {
  // Black at 0.55 opacity dims the whole canvas.
  c.FillRect(RectF{0, 0, float(c.Width()), float(c.Height())}, 0xFF000000, 0.55f);
  // Both lines stay above the first level's goal line, which the kept picture still shows.
  WriteEndTextLine(g, c, Tr("Quit the game?"), 96, -1.0f);
  WriteEndTextLine(g, c, Tr("Enter or Esc: quit    any other key: play on"), 40, 0.0f);
}

}  // namespace kirpo
