#pragma once
// Pictures of the player's own levels for the training list, drawn from their files with the
// game's own loader and drawing, as the built-in levels' preview sheet is drawn at build time.
// Drawn when first shown and kept for a while: a few small pictures, never the whole folder.
#include <cstddef>
#include <list>
#include <memory>
#include <string>

#include "platform/Bitmap.h"

namespace kirpo {

struct Game;

class LevelPreviews {
 public:
  // The size of a preview: a cell of the built-in preview sheet.
  static constexpr int Width = 280, Height = 200;
  static constexpr size_t Kept = 12;

  explicit LevelPreviews(Game& g) : g_(g) {}
  // The picture of the registered level (see UserLevels.h); nullptr when it cannot be drawn.
  const Bitmap* Preview(int level);
  size_t Count() const { return kept_.size(); }
  void Forget() { kept_.clear(); }

 private:
  struct Entry {
    int level;
    std::unique_ptr<Bitmap> picture;  // null when drawing failed: not tried again
  };
  std::unique_ptr<Bitmap> Draw(int level);

  Game& g_;
  std::list<Entry> kept_;  // the most recently shown first
};

}  // namespace kirpo
