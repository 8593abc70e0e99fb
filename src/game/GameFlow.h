#pragma once
#include <cstdint>

namespace kirpo {

struct Game;

// StartMode: 0 first (attract) start, 1 new game, 2 retry or resumed game, 4 next level.
void NewGame(Game& g, int32_t start_mode);
void InitGameVars(Game& g, int32_t start_mode);
void PrepareFirstRun(Game& g);
void RetryLevel(Game& g);
// A level just built starts with this many reserve runners (a replayed retry), before the walk-in.
void SetReserveRunners(Game& g, int32_t runners);
void GameOver(Game& g);
// A player's level has been won or lost for good: the attract mode is set up behind, and the
// training list comes back with the level chosen (Game::ReturnToTraining).
void EndPlayersLevel(Game& g);
// The test play's one attempt is over (outcome as Game::TestPlayEnded): the attract mode is set up
// behind, and whoever started it is told (it shows its own screen again).
void EndTestPlay(Game& g, int outcome);
// Whether the game being played is a test play.
bool InTestPlay(const Game& g);
// Periodic callback (id 10): walks the next reserve runner from the display onto the field.
void FreeRunner(Game& g);
// Shows or hides the control mode's buttons and optionally stores the choice.
void SetNavButtons(Game& g, bool activate, bool write_to_config);
void ApplyNavButtons(Game& g);

}  // namespace kirpo
