#pragma once
#include <cstdint>

namespace kirpo {

struct Game;
class Canvas;

// The attract mode's high-score screen, drawn while ShowHiScores is set:
// the splash picture for three seconds, then the table of the current difficulty.
void DrawHiScoreTable(const Game& g, Canvas& c);
// How long the splash picture stands before the table.
constexpr int64_t HiScorePictureMs = 3000;

}  // namespace kirpo
