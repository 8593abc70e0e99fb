/*
 * Draws small pictures of levels and keeps the most recently asked-for ones. Preview looks a level
 * up in a most-recently-used list and, when it is not there, calls Draw. Draw builds the level in
 * a separate Game that borrows the running game's figures, draws it through ScaledCanvas into an
 * offscreen host, and reads the pixels back. The list holds at most Kept entries, and a failed
 * drawing is kept as a null picture so it is not retried while it stays in the list.
 */
#include "startmenu/LevelPreviews.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "common/Consts.h"
#include "common/Errors.h"
#include "game/Game.h"
#include "game/GameFrame.h"
#include "levels/LevelBuild.h"
#include "platform/Host.h"

namespace kirpo {

namespace {

// The play-field without the button panel on its right, as on the preview sheet.
constexpr float FieldW = DesignWidth - 256, FieldH = DesignHeight;
// ARGB fill for the whole picture, so the bands beside a field narrower than the picture show it.
constexpr uint32_t Backdrop = 0xFF0B1740;

// The game draws in design units; this draws the same into a small picture, scaled and moved.
class ScaledCanvas final : public Canvas {
 public:
  // Reports the design size so the game lays out as on the full screen; every rectangle is moved
  // and scaled by Map, and radii, strokes and font sizes are multiplied by the same scale.
  ScaledCanvas(Canvas& out, float scale, float dx, float dy) : out_(out), s_(scale), dx_(dx), dy_(dy) {}
  int Width() const override { return DesignWidth; }
  int Height() const override { return DesignHeight; }
  // Fills only the field's rectangle, not the whole picture, so the backdrop around the field
  // stays visible.
  void Clear(uint32_t argb) override { out_.FillRect(Map(RectF{0, 0, FieldW, FieldH}), argb, 1.0f); }
  void ClearRect(const RectF& r, uint32_t argb) override { out_.ClearRect(Map(r), argb); }
  void FillRect(const RectF& r, uint32_t argb, float alpha) override { out_.FillRect(Map(r), argb, alpha); }
  void DrawBitmap(const Bitmap& bmp, const RectF& src, const RectF& dst, float alpha) override {
    out_.DrawBitmap(bmp, src, Map(dst), alpha);
  }
  void DrawBitmapRotated(const Bitmap& bmp, const RectF& src, const RectF& dst, double angle, float alpha,
                         const RectF& clip) override {
    out_.DrawBitmapRotated(bmp, src, Map(dst), angle, alpha, Map(clip));
  }
  void DrawText(const std::string& text, const RectF& box, float size_px, bool bold, uint32_t argb, float alpha,
                TextAlign h, TextAlign v) override {
    out_.DrawText(text, Map(box), size_px * s_, bold, argb, alpha, h, v);
  }
  SizeF MeasureText(const std::string& text, float size_px, bool bold) override {
    // Measures at the scaled size and divides back, so callers keep working in design units: at
    // scale 0.5, text measured 40 wide is reported as 80.
    const SizeF m = out_.MeasureText(text, size_px * s_, bold);
    return SizeF{m.width / s_, m.height / s_};
  }
  void FillRoundRect(const RectF& r, float radius, uint32_t top, uint32_t bottom, float alpha) override {
    out_.FillRoundRect(Map(r), radius * s_, top, bottom, alpha);
  }
  void StrokeRoundRect(const RectF& r, float radius, float thickness, uint32_t argb, float alpha) override {
    out_.StrokeRoundRect(Map(r), radius * s_, thickness * s_, argb, alpha);
  }
  void SetClip(const RectF& clip) override { out_.SetClip(Map(clip)); }
  void ResetClip() override { out_.ResetClip(); }

 private:
  // At scale 0.5 and dx 40, the design rectangle {100, 0, 300, 200} becomes {90, 0, 190, 100}.
  RectF Map(const RectF& r) const {
    return RectF{dx_ + r.left * s_, dy_ + r.top * s_, dx_ + r.right * s_, dy_ + r.bottom * s_};
  }
  Canvas& out_;
  float s_, dx_, dy_;
};

}  // namespace

// A level that is found is moved to the front; a new one is drawn, put at the front, and the entry
// at the back is dropped once there are more than Kept.
const Bitmap* LevelPreviews::Preview(int level) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it)
    if (it->level == level) {
      // splice relinks the node in place, so the picture is neither copied nor drawn again.
      kept_.splice(kept_.begin(), kept_, it);
      return kept_.front().picture.get();
    }
  // A null result from Draw is cached as well, so a failing level is not drawn again until it
  // falls out of the list.
  kept_.push_front(Entry{level, Draw(level)});
  if (kept_.size() > Kept) kept_.pop_back();
  return kept_.front().picture.get();
}

std::unique_ptr<Bitmap> LevelPreviews::Draw(int level) {
  // Without an offscreen host nothing can be drawn, and Preview keeps the null.
  std::unique_ptr<Host> out = CreateOffscreenHost(Width, Height);
  if (!out) return nullptr;
  // A game of its own builds the level; it borrows the running game's figures, which are loaded
  // already, rather than holding a second copy of them.
  Game scene(g_.DataDir);
  // The figures are swapped into the scene and swapped back by the destructor, which also runs
  // when an exception leaves the try block. Because it is declared after scene, it is destroyed
  // first, so the figures go back before the scene is torn down.
  struct Borrow {
    Game& a;
    Game& b;
    Borrow(Game& x, Game& y) : a(x), b(y) { std::swap(a.figures, b.figures); }
    ~Borrow() { std::swap(a.figures, b.figures); }
  } borrow(scene, g_);
  std::unique_ptr<Bitmap> picture;
  try {
    scene.PboxOpacity = 1;
    scene.st.Demomode = true;  // every monster shown, whatever the difficulty
    scene.st.Level = level;
    scene.world.ClearMap();
    InitSpriteEngine(scene);
    // No game step runs before the single draw, so each sprite's image is set here from its FigNr.
    for (TSprite& s : scene.world.Sprites()) s.ImageNr = s.FigNr;
    Canvas& c = out->GetCanvas();
    c.Clear(0xFF000000);
    // The field is fitted whole and centred across the width; a 400 x 400 field in the 280 x 200
    // picture gives scale min(0.7, 0.5) = 0.5 and left (280 - 200) / 2 = 40.
    const float scale = std::min(Width / FieldW, Height / FieldH);
    const float left = (Width - FieldW * scale) / 2;
    c.FillRect(RectF{0, 0, float(Width), float(Height)}, Backdrop, 1.0f);
    ScaledCanvas field(c, scale, left, 0);
    DrawPass(scene, field);
    picture = out->ReadPixels();
  } catch (const std::exception& e) {
    WriteLog(std::string("preview: ") + e.what());
    picture.reset();
  }
  // This clean-up runs after success and after a caught failure alike.
  scene.timers.Clear();
  FreeSpriteEngine(scene, true, false, false);
  return picture;
}

}  // namespace kirpo
