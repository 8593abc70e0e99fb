#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/DraftSaving.h"
#include "editor/LevelDraft.h"
#include "platform/Form.h"

namespace kirpo {

struct Game;

// The level editor (960 x 600 layout, the main form's): the field at the game's own place and cell
// grid, a palette of every figure on the right, the level's name, Save, Undo and Redo above. Mouse,
// keys and pad all place, erase and move. Created once; OpenNew starts an empty level, and showing
// the form again (back from a test play) finds everything as it was.
class EditorScreen {
 public:
  explicit EditorScreen(Game& g);

  // A fresh level, the cursor at the start, the first block chosen.
  void OpenNew();
  // Esc, the pad's Back, the exit image: back to the start menu, asking first if something is unsaved.
  void Leave();
  void Save();
  // Saves, then asks on which difficulty to play the saved file (on_test_play).
  void TestPlay();
  void Undo();
  void Redo();
  // The field's operations at the cursor (also what the mouse does on a cell).
  void PlaceAt(int col, int row);
  void EraseAt(int col, int row);
  void MoveTo(int col, int row);  // drops the figure picked up (PickUp) there
  void PickUp(int col, int row);
  void Choose(int palette_index);
  // Ctrl+O, the Open button: the list of the player's saved levels (asking first if this one is unsaved).
  void OpenLevel();

  // Test play: plays the saved level file on a difficulty (0 Easy, 1 Hard, 2 Crazy) and comes back to
  // this screen as it was. Unset, the Test button stays dimmed and does nothing.
  std::function<void(const std::string& level_file, int difficulty)> on_test_play;
  // A level file was written (a save, the one before a test play too): lists of the player's levels
  // read the folder again.
  std::function<void()> on_saved;
  // Back from a test play: what came of it, for the player to read under the field.
  void TestPlayEnded(const std::string& text, bool failed);

  Form form{960, 600};

  const LevelDraft& Draft() const { return draft_; }
  int CursorColumn() const { return cursor_col_; }
  int CursorRow() const { return cursor_row_; }
  int Chosen() const { return chosen_; }
  const std::string& Message() const { return message_; }
  bool Asking() const { return question_ != Question::None; }

 private:
  enum class Question { None, Leave, Replace, Difficulty, Discard };
  void BuildToolbar();
  void BuildField();
  void BuildPalette();
  void BuildQuestion();
  void BuildLevelList();
  // A panel over the field that takes the keys while it is up (a question, the list of levels); hidden.
  Widget& DialogPanel(const std::string& name, float x, float y, float w, float h);
  void ShowLevelList();
  void ShowLevelRows();
  void CloseLevelList();
  void OpenChosenLevel();
  void PaintField(Canvas& c, const RectF& r) const;
  void PaintPalette(Canvas& c, const RectF& r) const;
  void PaintFigure(Canvas& c, const DraftFigure& f, const RectF& box, float alpha) const;
  bool FieldKey(int vk);
  bool NameKey(int vk);
  void NameText(const std::string& text);
  void CommitName();
  void Say(const std::string& text, bool refusal);
  // The outcome of an operation: "" is done, anything else is a refusal to show and sound.
  void Report(const std::string& why);
  void Ask(Question q, const std::string& text);
  // The answer by its button: 0 yes (or Easy), 1 no (or Hard), 2 Crazy; -1 none (the question cancelled).
  void Answer(int answer);
  void ShowChosenAnswer();
  void Saved(const DraftSaveResult& result);
  void Changed();
  bool CellAt(float x, float y, int& col, int& row) const;
  int PaletteAt(float x, float y) const;

  Game& g_;
  LevelDraft draft_;
  int cursor_col_ = LevelDraft::StartColumn, cursor_row_ = LevelDraft::StartRow;
  int chosen_ = 0;
  bool in_palette_ = false;  // the cursor has left the field for the palette (keys, pad)
  bool moving_ = false;      // a figure is picked up and goes where the cursor puts it down
  int move_col_ = 0, move_row_ = 0;
  bool dragging_ = false;    // the mouse holds a figure
  int last_drag_col_ = -1, last_drag_row_ = -1;
  bool ctrl_ = false;
  std::string name_text_;
  std::string message_;
  Question question_ = Question::None;
  Widget* field_ = nullptr;
  Widget* palette_ = nullptr;
  Widget* name_box_ = nullptr;
  Widget* name_label_ = nullptr;
  Widget* message_label_ = nullptr;
  Widget *save_ = nullptr, *test_ = nullptr, *undo_ = nullptr, *redo_ = nullptr, *exit_ = nullptr;
  Widget* question_panel_ = nullptr;
  Widget* question_text_ = nullptr;
  std::array<Widget*, 3> answers_{};
  std::array<Widget*, 3> answer_captions_{};
  int chosen_answer_ = 0;
  Widget* levels_panel_ = nullptr;
  std::array<Widget*, 8> level_rows_{};
  std::vector<std::string> level_names_;
  int level_at_ = 0, level_top_ = 0;
  std::string saved_path_;       // where this level was saved last: saving there again asks nothing
  bool test_after_save_ = false;  // Test asked to replace a level: once saved, the test goes on
  int version_ = 0;
};

}  // namespace kirpo
