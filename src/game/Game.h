#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GameState.h"
#include "common/HiTimer.h"
#include "game/MainForm.h"
#include "game/ReplayScript.h"
#include "levels/LevelScene.h"
#include "levels/UserLevels.h"
#include "settings/Bindings.h"
#include "settings/Settings.h"

namespace kirpo {

enum class DialogAnswer;
class Form;
struct HiScoreBoard;
struct Game;

// What the game asks of the program around it. The default does nothing, for tests and tools.
class ShellHooks {
 public:
  virtual ~ShellHooks() = default;
  virtual void CloseMainForm() {}
  // The main form becomes the window's screen again (true); false only notes that it is left.
  virtual void ShowMainForm(bool visible) { (void)visible; }
  // Shows a form as the window's one screen; nullptr means the main form. While another form is shown
  // the game frame does not run; timers, periodic callbacks, Esc, F5 and F12 go on.
  virtual void ShowScreen(Form* form) { (void)form; }
  virtual void ShowStartForm() {}
  // Shows the level editor with a new, empty level.
  virtual void ShowEditor() {}
  virtual void CloseNameEntry() {}
  // Hides the main form and shows the name entry, prepared for the new entry (g.hiscores()).
  virtual void ShowNameEntryForm() {}
  virtual bool IsFullScreen() { return false; }
  virtual void SetFullScreen(bool on) { (void)on; }
  virtual void OpenHelp() {}
  // The effects' loudness, 0 to 100, at once; with sample an effect plays so that it is heard.
  virtual void SetEffectsVolume(int percent, bool sample) { (void)percent, (void)sample; }
  // Opens a web address in the browser; failures are ignored.
  virtual void OpenUrl(const std::string& url) { (void)url; }
  // Asks the kill question; the answer is delivered later through the callback.
  virtual void AskExitWholeGame() {}
  // Tells the player something went wrong that the game lives with (a message box with OK).
  virtual void ShowNotice(const std::string& text) { (void)text; }
  // Ends a pause at once, as the play button would.
  virtual void EndPause(Game& g);
};

// Everything one running game owns. Tests and tools make a fresh one. The sprite and level
// routines see only their part of it (SpriteScene, LevelScene).
struct Game : LevelScene {
  explicit Game(const std::string& data_dir = {});
  ~Game();

  Settings settings;
  // The player's keys and pad buttons (kirpo.ini); the defaults until the start-up reads them.
  Bindings bindings;
  HiTimerService timers;
  MainForm mf;
  std::unique_ptr<HiScoreBoard> hiscores_;
  HiScoreBoard& hiscores() { return *hiscores_; }
  const HiScoreBoard& hiscores() const { return *hiscores_; }

  // What the frame's update chose to show; the draw paints it and changes nothing.
  enum class Picture { Nothing, Splash, HiScores, FinalPicture, Play };
  Picture Shows = Picture::Nothing;

  // The attract mode's replayed demo: its script, the frame of it that plays, and the tick before.
  ReplayScript DemoScript;
  int64_t DemoScriptFrame = 0;
  int64_t DemoLastTickAt = 0;
  // The player asked to watch a replay from the training list: its end returns to the list.
  bool WatchingReplay = false;
  // The player's own levels as the start found them (listed after the built-in ones).
  std::vector<UserLevel> UserLevels;
  // A player's level has ended: the start menu opens on the training list with this level chosen;
  // -1 when the start menu opens as usual.
  int32_t ReturnToTraining = -1;
  // A test play of a level file (App::TestPlay): the level it plays, and who is told when its one
  // attempt is decided or left (0 won, 1 lost, 2 left with Esc). -1 and empty otherwise.
  int32_t TestPlayLevel = -1;
  std::function<void(Game&, int outcome)> TestPlayEnded;

  // Called before (after = false) and after every step of the runner; the demo recorder listens.
  std::function<void(Game&, TSprite& runner, bool after)> RunnerStepHook;

  // Every played frame of a game (never the attract mode's), before its update pass and at its end:
  // the player's progress and own replay listen here. TapHook: a tap on the field, design units.
  std::function<void(Game&, bool frame_end)> PlayFrameHook;
  std::function<void(Game&, float x, float y)> TapHook;

  ShellHooks* shell = &null_shell;

 private:
  ShellHooks null_shell;
};

}  // namespace kirpo
