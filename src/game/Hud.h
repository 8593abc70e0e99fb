#pragma once
#include <cstdint>
#include <string>

#include "platform/Canvas.h"

namespace kirpo {

struct Game;
class Bitmap;

void UpdateHud(Game& g);
// The only writer of the head-up display's moving widgets: the lost cook and the walking reserve
// cook take their place, turn, picture and visibility from the game state.
void SyncHud(Game& g);
// The sunburst behind the level and final pictures turns a step each frame they are shown.
void AdvanceRotatingAngle(Game& g);

// Drawing reads the game and writes only pixels: the same state drawn twice gives the same picture.
void DrawLevelPicture(const Game& g, Canvas& c, int figure);
void DrawFinalPicture(const Game& g, Canvas& c);
// A design font size in the canvas's pixels, and the height of a line of it.
float FontSize(const Game& g, int font_size);
int LineHeight(const Game& g, Canvas& c, int font_size, bool bold);
void myWriteTextEx(const Game& g, Canvas& c, const RectF& rect, const std::string& text, int font_size,
                   uint32_t font_color, uint32_t back_color, float alpha, TextAlign h, TextAlign v, bool shadow);
void myWriteText(const Game& g, Canvas& c, const RectF& rect, const std::string& text, int font_size, bool bold,
                 uint32_t color, float alpha, TextAlign h, TextAlign v);
// As myWriteTextEx, the centred box moved down by lines_down of its own heights (negative: up).
void WriteTextAt(const Game& g, Canvas& c, const RectF& rect, const std::string& text, int font_size,
                 uint32_t font_color, uint32_t back_color, float alpha, TextAlign h, TextAlign v, bool shadow,
                 float lines_down);
// The end-of-attempt text style: yellow with a dark rim and a grey shadow on a dark band, centred over
// the play-field.
void WriteEndText(const Game& g, Canvas& c, const std::string& text);
// One line of a message in the end-text style, lines_down of its own heights below the centre.
void WriteEndTextLine(const Game& g, Canvas& c, const std::string& text, int font_size, float lines_down);
// A new player's first level says what to do, on a band across the middle of the play-field.
void DrawGoalLine(const Game& g, Canvas& c);
// The words of it.
extern const char* const GoalLineText;
// The splash's invitation to play, drawn over the picture rather than painted into it so that it
// speaks the player's language.
void DrawSplashInvitation(const Game& g, Canvas& c);
extern const char* const SplashInvitationText;
// Over the frozen game picture: dims it and says "PAUSED" in the end-text style.
void DrawPausedPicture(const Game& g, Canvas& c);
// What the head-up display shows of the difficulty: the icon's difficulty and the label, which
// always tell the same (the label may say TRAINING).
struct HudDifficulty {
  int32_t difficulty;
  std::string label;
};
HudDifficulty ShownDifficulty(const Game& g);
// Sets the label from ShownDifficulty before the layout is drawn, so it never lags the icon.
void ShowHudDifficulty(Game& g);
// Paints the difficulty glyph; BindDifficultyGlyph attaches it to g.mf.b_Difficulty.
void b_DifficultyPaint(Game& g, Canvas& canvas, const RectF& rect);
void BindDifficultyGlyph(Game& g);
// "Easy", "Hard" or "Crazy"; anything else counts as Easy.
std::string DifficultyName(int32_t difficulty);
// The head-up display's names of the difficulties, upper-cased and untranslated (for Tr()).
extern const char* const DifficultyCaps[3];

}  // namespace kirpo
