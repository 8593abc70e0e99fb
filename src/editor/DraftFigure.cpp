/*
 * Maps each editor figure to the picture the game draws it with, holds the fixed palette the
 * editor offers, and names each figure for the player in the player's language. FigureNumber and
 * FigureTitle both switch on the figure's kind, so a new kind needs a case in each. The palette's
 * order is the order the editor screen shows and walks by index.
 */
#include "editor/DraftFigure.h"

#include "common/Tr.h"

namespace kirpo {

int FigureNumber(const DraftFigure& f) {
  switch (f.kind) {
    // A block's style is its picture number itself, 41 to 45.
    case FigureKind::Block: return f.style;
    case FigureKind::BlueBall: return 10;
    case FigureKind::RedBall: return 17;
    case FigureKind::Door: return 1;
    case FigureKind::Mushroom: return 19;
    // The patroller's two pictures face the way it walks.
    case FigureKind::Patroller: return f.richtung == RiWest ? 2 : 11;
    case FigureKind::Hunter: return 13;
    case FigureKind::Start: return 8;  // the cook
    case FigureKind::Empty: break;
  }
  // Empty leaves the switch and gets picture 0; with no default label, -Wswitch can point out a
  // kind added without a case.
  return 0;
}

const std::array<DraftFigure, kPaletteSize>& Palette() {
  // Order matters: the editor lays these out two to a row and PageUp, PageDown and the wheel step
  // through them by index. Entries 12, 13 and 15 differ from 10, 11 and 14 only in
  // every_difficulty.
  static const std::array<DraftFigure, kPaletteSize> palette{{
      {FigureKind::Block, 41, RiNull, false},
      {FigureKind::Block, 42, RiNull, false},
      {FigureKind::Block, 43, RiNull, false},
      {FigureKind::Block, 44, RiNull, false},
      {FigureKind::Block, 45, RiNull, false},
      {FigureKind::BlueBall, 0, RiNull, false},
      {FigureKind::RedBall, 0, RiNull, false},
      {FigureKind::Door, 0, RiNull, false},
      {FigureKind::Mushroom, 0, RiNull, false},
      {FigureKind::Start, 0, RiNull, false},
      {FigureKind::Patroller, 0, RiOst, false},
      {FigureKind::Patroller, 0, RiWest, false},
      {FigureKind::Patroller, 0, RiOst, true},
      {FigureKind::Patroller, 0, RiWest, true},
      {FigureKind::Hunter, 0, RiNull, false},
      {FigureKind::Hunter, 0, RiNull, true},
  }};
  return palette;
}

std::string FigureTitle(const DraftFigure& f) {
  switch (f.kind) {
    // The style counts from 1 for the player: style 43 gives 43 - 41 + 1, "Ice block, style 3".
    case FigureKind::Block: return TrWith("Ice block, style %s", {std::to_string(f.style - kFirstBlockStyle + 1)});
    case FigureKind::BlueBall: return Tr("Blue ball");
    case FigureKind::RedBall: return Tr("Red ball");
    case FigureKind::Door: return Tr("Door");
    case FigureKind::Mushroom: return Tr("Mushroom");
    case FigureKind::Start: return Tr("The cook's start");
    case FigureKind::Patroller:
      // Each direction and difficulty pairing is its own whole text, so a translator sees complete
      // sentences.
      if (f.every_difficulty)
        return f.richtung == RiWest ? Tr("Patroller walking left, every difficulty")
                                    : Tr("Patroller walking right, every difficulty");
      return f.richtung == RiWest ? Tr("Patroller walking left, Hard and Crazy")
                                  : Tr("Patroller walking right, Hard and Crazy");
    case FigureKind::Hunter:
      return f.every_difficulty ? Tr("Hunter, every difficulty") : Tr("Hunter, Crazy only");
    case FigureKind::Empty: break;
  }
  // Empty has no title and gives an empty string.
  return {};
}

}  // namespace kirpo
