/*
 * Draws the attract mode's high-score screen from the table in memory. A full-canvas figure comes
 * first, then a background figure with the title and ten rows. Rows sit in equal slots that divide
 * the space below the title, in a bold font sized to fit one slot. Each row is drawn twice, shadow
 * then face, and the row given by HighlightedRow gets its own colour, with empty names shown as
 * dashes.
 */
#include "scores/HiScoreScreen.h"

#include "common/Rounding.h"
#include "common/Tr.h"
#include "game/Game.h"
#include "game/Hud.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "scores/HiScores.h"
#include "scores/ScoreText.h"

namespace kirpo {

namespace {

constexpr uint32_t TitleColour = 0xFF90EE90;
constexpr uint32_t ShadowColour = 0xFF00008B;
constexpr uint32_t RowColour = 0xFFFFFFFF;
constexpr uint32_t HighlightColour = 0xFFADFF2F;
constexpr const char* EmptyName = "------------";

void DrawOverCanvas(const Game& g, Canvas& c, int figure) {
  const Bitmap* b = g.figures.Figure(figure);
  // A missing or empty figure draws nothing; otherwise the whole figure is stretched over the
  // canvas at PboxOpacity.
  if (!b || b->Empty()) return;
  c.DrawBitmap(*b, RectF{0, 0, float(b->Width()), float(b->Height())},
               RectF{0, 0, float(c.Width()), float(c.Height())}, g.PboxOpacity);
}

// The largest bold size whose line still fits in a row of the given height.
int RowFontSize(const Game& g, Canvas& c, float row_height) {
  // Gives the largest size from 6 to 100 whose line is shorter than the row. If even 6 does not
  // fit the result is 5, and if 100 fits it is 100.
  int size = 6;
  while (size <= 100 && LineHeight(g, c, size, true) < row_height) ++size;
  return size - 1;
}

// The name as twelve characters: blanks added, longer names cut.
std::string NameColumn(const std::string& name) {
  std::string out;
  size_t chars = 0;
  // Counts a UTF-8 lead byte with its continuation bytes as one character, so "Ann" comes out as
  // "Ann" and nine blanks, which keeps the score column aligned.
  for (size_t i = 0; i < name.size() && chars < 12; ++chars) {
    size_t len = 1;
    while (i + len < name.size() && (static_cast<unsigned char>(name[i + len]) & 0xC0) == 0x80) ++len;
    out.append(name, i, len);
    i += len;
  }
  return out + std::string(12 - chars, ' ');
}

}  // namespace

void DrawHiScoreTable(const Game& g, Canvas& canvas) {
  Canvas* c = &canvas;
  // For HiScorePictureMs after HiScoresShownAt only figure 48 is drawn.
  if (TicksBetween(GameTicks(), g.st.HiScoresShownAt) < HiScorePictureMs) {
    DrawOverCanvas(g, *c, 48);
    return;
  }
  DrawOverCanvas(g, *c, 46);
  const float w = float(c->Width()), h = float(c->Height());
  const float scale = g.FitScaleX;

  float y = float(Round(h * 0.2));
  const int h72 = LineHeight(g, *c, 72, true);
  // The title box is w - 256*scale wide, so its centre sits 128*scale left of the canvas centre,
  // the same shift the rows use below.
  myWriteTextEx(g, *c, RectF{0, y, w - 256 * scale, y + 5.0f * h72}, Tr("High Scores"), 72, TitleColour, 1, 1.0f,
                TextAlign::Center, TextAlign::Leading, false);
  y += float(Round(h72 * 1.25));
  // Eleven slots lie between the title and 87.5% of the height, and the first row starts one slot
  // down. For example, h = 600 with y = 220 gives r = (525 - 220) / 11, about 27.7, and y0 = 248.
  const float r = (float(Round(h * 0.875)) - y) / 11;
  const float y0 = float(Round(y + r));

  const int size = RowFontSize(g, *c, r);
  // One measured width centres every row, so all rows share the same left edge.
  const SizeF m = c->MeasureText("123456789012345678901234", FontSize(g, size), true);

  const int32_t highlight = HighlightedRow(g);
  const HiScoreList& table = g.hiscores().HiScoreTable;
  // The first pass is the shadow of the second, one pixel down and to the right.
  for (int pass = 0; pass < 2; ++pass) {
    // The face's box moves 2 left and 1 up, but its narrower width moves the centred left edge
    // back by 1, so the face lands one pixel left of and above the shadow.
    const RectF mr = pass == 0 ? RectF{0, 0, m.width, m.height} : RectF{-2, -1, m.width - 2, m.height - 1};
    float row_y = y0;
    for (int i = 0; i < HiScoreRows; ++i) {
      const TPlayer& p = table[static_cast<size_t>(i)];
      const std::string text =
          RankToStr(i + 1) + "  " + NameColumn(p.Name.empty() ? EmptyName : p.Name) + "  " + ScoreToStr(p.Score);
      const uint32_t colour = pass == 0 ? ShadowColour : (i == highlight ? HighlightColour : RowColour);
      const RectF box{w / 2 - mr.right / 2 + mr.left - 128 * scale, row_y + mr.top, w, row_y + 2 * r};
      myWriteText(g, *c, box, text, size, true, colour, 1.0f, TextAlign::Leading, TextAlign::Leading);
      // Each row's top is computed from y0 instead of added to the previous one, so rounding does
      // not build up over ten rows.
      row_y = float(Round((i + 1) * r + y0));
    }
  }
}

}  // namespace kirpo
