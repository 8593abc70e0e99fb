#pragma once
#include <memory>
#include <string>

#include "levels/Recordings.h"
#include "platform/Bitmap.h"
#include "sprites/SpriteScene.h"

namespace kirpo {

// What the level routines need of a game besides the sprites: the level's background picture and
// the demo's recordings.
struct LevelScene : SpriteScene {
  explicit LevelScene(const std::string& data_dir) : SpriteScene(data_dir) {}

  Recordings recordings;
  std::unique_ptr<Bitmap> BackgroundBitmap;
  // The line of the level file being read (from 1), 0 outside the loader: an error's message may
  // not name it, and a level author needs it.
  int LoadingLine = 0;
  // The name of a player's level file being read, for the messages; empty for the data folder's.
  std::string LoadingFile;
};

}  // namespace kirpo
