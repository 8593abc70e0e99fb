#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/HorizontalList.h"
#include "startmenu/LevelPreviews.h"
#include "startmenu/OptionsPanel.h"

namespace kirpo {

struct Game;
struct ReplayScript;
struct UserLevel;

// The start menu (640 x 480 layout): a new game, the difficulty, or any level for training. It hands the
// choice back through StartLevel and StartGameRequested and the main form's difficulty glyph and label.
// Created once at start-up; each showing starts on the main panel with the focus on "New Game".
class StartForm {
 public:
  explicit StartForm(Game& g);

  Form form{640, 480};

  Widget *p_main = nullptr, *p_difficulty = nullptr, *p_training = nullptr, *p_options = nullptr;
  Widget* b_options = nullptr;  // on the main panel, right of its buttons
  Widget* b_editor = nullptr;   // on the main panel, left of its buttons: the level editor
  std::unique_ptr<OptionsPanel> options;
  Widget *b_newgame = nullptr, *b_difficulty = nullptr, *b_Training = nullptr;
  Widget *b_easy = nullptr, *b_hard = nullptr, *b_crazy = nullptr;
  Widget *ListBoxBox = nullptr, *b_links = nullptr, *b_rechts = nullptr, *Glyph1 = nullptr;
  Widget *StartLevelButton = nullptr, *Exitbutton = nullptr, *Versionsnummer = nullptr, *KirpoLink = nullptr;
  Widget* HelpButton = nullptr;  // the help page: the goal, every key and pad button, every figure
  Widget *BratwickLink = nullptr, *BratwickFragezeichen = nullptr, *Bratwick_Icon = nullptr;
  Widget *Roboter = nullptr, *Monster1image = nullptr, *Monster2image = nullptr;
  std::unique_ptr<HorizontalList> ListBox1;
  // The player's progress on the training panel, and watching a level played.
  Widget *SolvedLabel = nullptr, *BestLabel = nullptr, *WatchButton = nullptr;
  Widget* SpoilerPanel = nullptr;  // asks before the shipped solution of an unsolved level is shown
  LayoutTimer* Timer2 = nullptr;  // the decorative animation

  // The index of the chosen entry of the list: the built-in levels, then the player's own.
  int SelectedLevel = 0;
  bool LevelListFilled = false;
  int RobotPhase = 0, Monster1Phase = 0, Monster2Phase = 0;

  void FormShow();
  // The only way back to the game: with a start request, or without one (back to the attract mode).
  void ReturnToCaller(bool start);
  void NewGameButtonClick();
  void b_difficultyClick();
  // Picks the difficulty 0 Easy, 1 Hard, 2 Crazy.
  void ReturnToMain(int difficulty);
  void b_TrainingClick();
  void OptionsClick();
  void EditorClick();
  // Steps back: training or difficulty panel to the main panel, main panel to the attract mode.
  void ExitbuttonClick();
  void StartLevelButtonClick();
  void ListBox1Change();
  void Timer2Timer();
  // Reads the progress again: the solved marks, the count and the chosen level's best result.
  void RefreshProgress();
  // The player's best replay of the chosen level; for an unsolved level, after the question, its
  // shipped solution.
  void WatchButtonClick();
  bool Solved(int index) const { return index >= 0 && index < static_cast<int>(solved_.size()) && solved_[index]; }
  // The level an entry of the list plays (a player's level: its registered number), and the
  // player's level behind it (nullptr for a built-in one).
  int LevelAt(int index) const;
  const UserLevel* UserLevelAt(int index) const;
  LevelPreviews previews;

 private:
  Widget& CornerButton(const std::string& name, Widget* panel, float y, const std::string& caption);
  // A small button of the main panel's top row; the arrow towards the middle (or down) goes to New Game.
  Widget& SmallButton(const std::string& name, float x, const std::string& caption, const std::string& hint,
                      int towards_middle, std::function<void()> press);
  // Up and Down move the focus round the buttons of one panel; Enter or Space presses the focused one.
  void BindFocusRing(const std::array<Widget*, 3>& ring);
  void BuildTraining();
  void BuildOptions();
  void BuildLinks();
  void FillLevelList();
  void BuildWatch();
  void WatchShippedSolution();
  // The level's solution that came with it (the data folder's, or the author's replay beside a
  // player's level) and the difficulty it plays on.
  bool ShippedSolution(ReplayScript& script, int& difficulty) const;
  void CloseSpoilerQuestion();
  void Watch(const ReplayScript& script, int level, int difficulty);
  // The chosen entry starts, unless it is a player's level that does not load.
  void StartSelected(int index);
  // The label over the preview, and the start button shown only for a level that can be played.
  void ShowChosenLevel();
  void PaintUserLevelItem(Canvas& c, const RectF& cell, const RectF& icon, const UserLevel& level, bool selected,
                          float scale);
  void PaintUserLevelPreview(Canvas& c, const RectF& box, const UserLevel& level, float scale);
  // The picture of a corner button (the image inside it).
  Widget*& ButtonPicture(Widget* button);

  Game& g_;
  bool returning_ = false;
  std::array<Widget*, 6> button_pictures_{};
  std::array<Widget*, 6> buttons_{};
  std::array<const Bitmap*, 3> robot_frames_{};
  std::array<const Bitmap*, 4> monster1_frames_{}, monster2_frames_{};
  std::array<const Bitmap*, 3> difficulty_pictures_{};
  std::vector<bool> solved_;
  bool reopen_training_ = false;
  bool back_from_editor_ = false;  // the next showing comes back from the editor
  Widget* spoiler_yes_ = nullptr;  // a watched replay returns to the training panel
};

// The frame of each figure for an animation counter value 0..12 (-1 leaves the frame as it was).
// Robot: 0 base, 1 and 2 the blinking and waving frames; monsters: 0 base, 1..3 their frames.
int RobotFrame(int phase);
int Monster1Frame(int phase);
int Monster2Frame(int phase);
// The link to the coming sibling app is live from 1 May 2023 (date as "yyyymmdd").
bool BratwickLinkLive(const std::string& yyyymmdd);
// The mark of a solved level in the training list: a check mark on a green badge.
void DrawSolvedMark(Canvas& c, const RectF& box);
// The text with %1, %2, ... replaced by the arguments, in order.
std::string FillIn(const std::string& text, std::initializer_list<std::string> args);

}  // namespace kirpo
