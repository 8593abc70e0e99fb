#pragma once
#include <cstdint>
#include "platform/Canvas.h"
#include "sprites/Sprite.h"

namespace kirpo {

struct Game;

// What the shell must do once a frame's update is done: bring up the start menu or the name
// entry, or close the program.
enum class ShellRequest { None, StartMenu, NameEntry, Close };
// One frame of the game: takes the frame's input from the game state, runs the rules, chooses
// what the picture shows (g.Shows), and says which screen the game wants next.
ShellRequest UpdateFrame(Game& g);
// Carries a request out through the game's shell hooks (tests and tools; the program's shell
// acts on it itself).
void PerformShellRequest(Game& g, ShellRequest request);
// Paints what the last update chose. It reads the game and changes nothing of it: drawing twice
// gives the same picture and leaves the same state.
void DrawFrame(const Game& g, Canvas& c);
// An update, its picture when the game has a canvas to paint on, and its request (tests and tools).
void GameAction(Game& g);
// While the attract mode shows its splash or its high-score table, every frame draws the same
// picture and changes nothing until this moment, unless a key or a click comes; 0 otherwise.
int64_t AttractStillPictureEndsAt(const Game& g);
// The update pass alone (four speed passes over all sprites); used by GameAction and replay tools.
void UpdatePass(Game& g);
// The level picture: background and sprites layer by layer.
void DrawPass(const Game& g, Canvas& c);
void RunnerCheer(Game& g, TSprite& runner);

}  // namespace kirpo
