#pragma once
#include <array>
#include <string>

#include "common/Consts.h"

namespace kirpo {

// What the editor can put on a cell: exactly the figures a level file holds, plus the cook's start.
enum class FigureKind { Empty, Block, BlueBall, RedBall, Door, Mushroom, Patroller, Hunter, Start };

struct DraftFigure {
  FigureKind kind = FigureKind::Empty;
  int style = 0;            // a block's ice style: its figure, 41 to 45
  int richtung = RiNull;    // a patroller walks RiOst or RiWest
  bool every_difficulty = false;  // a monster that appears on Easy too (the line's "easy" option)

  bool Empty() const { return kind == FigureKind::Empty; }
  bool IsMonster() const { return kind == FigureKind::Patroller || kind == FigureKind::Hunter; }
  bool operator==(const DraftFigure&) const = default;
};

constexpr int kFirstBlockStyle = 41, kLastBlockStyle = 45;
constexpr int kWallStyle = 41;

// The picture the game shows for the figure (the level file's FigNr).
int FigureNumber(const DraftFigure& f);

// Every entry of the editor's palette, in its order: the five ice blocks, the balls, the door, the
// mushroom, the patroller each way on Hard and Crazy and on every difficulty, the hunter on Crazy
// and on every difficulty, and the start.
constexpr int kPaletteSize = 16;
const std::array<DraftFigure, kPaletteSize>& Palette();
// What the palette entry is, for the player: "Blue ball", "Patroller, walks left, every difficulty".
std::string FigureTitle(const DraftFigure& f);

}  // namespace kirpo
