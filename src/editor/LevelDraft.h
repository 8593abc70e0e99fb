#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/DraftFigure.h"

namespace kirpo {

// A level being made in the editor: the field on the game's cell grid (32 columns, 20 rows from
// field row 3, the outer ring the wall), one figure per cell. Every operation keeps it something the
// level loader takes and the rules can play: what would break that is refused, with the reason the
// player reads, and nothing changes.
class LevelDraft {
 public:
  static constexpr int Columns = 32, Rows = 20;
  static constexpr int FirstFieldRow = 3;  // the field's rows above it lie under the head-up display
  // The cook always walks in here (column 1 of the field's second row), so the cell stays free.
  static constexpr int StartColumn = 1, StartRow = 1;
  static constexpr int MaxNameLength = 32;

  // An empty field: the wall all round in light ice, and the start.
  LevelDraft();

  const DraftFigure& At(int col, int row) const;
  static bool Inside(int col, int row) { return col >= 0 && col < Columns && row >= 0 && row < Rows; }
  static bool OnWall(int col, int row) { return col == 0 || row == 0 || col == Columns - 1 || row == Rows - 1; }

  // Each returns "" when done, else why not (translated); a refused operation changes nothing.
  std::string Place(int col, int row, const DraftFigure& figure);
  std::string Erase(int col, int row);
  std::string Move(int from_col, int from_row, int to_col, int to_row);
  // What a placement would say, without placing.
  std::string WhyNotPlace(int col, int row, const DraftFigure& figure) const;

  bool CanUndo() const { return at_ > 0; }
  bool CanRedo() const { return at_ + 1 < history_.size(); }
  bool Undo();
  bool Redo();

  const std::string& Name() const { return name_; }
  // "" when the name is taken, else why not. Names become file names: letters, digits, blanks,
  // '-' and '_', 1 to 32 of them.
  std::string SetName(const std::string& name);
  static std::string WhyNotName(const std::string& name);

  // Why the level cannot be saved yet ("" when it can): it needs its blue ball and its door.
  std::string WhyNotSave() const;
  // Changed since the last MarkSaved (or since it was made or read).
  bool Changed() const { return history_[at_] != saved_ || name_ != saved_name_; }
  void MarkSaved();

  // The level file, as the game's own levels are written: blocks first, then the figures in
  // reading order (the file order is the order the rules move them in), lines ended by CR LF.
  std::string ToLevelFile() const;
  // A level file read back for editing: the editor's own, or one of the game's. Empty with *error
  // set (which line and why) when it holds what the editor cannot show.
  static std::optional<LevelDraft> FromLevelFile(const std::string& text, std::string* error);

  int Count(FigureKind kind) const;

 private:
  using Grid = std::array<std::array<DraftFigure, Columns>, Rows>;
  Grid& Edit();  // a new step of the history, the redo steps dropped
  std::vector<Grid> history_;
  size_t at_ = 0;
  Grid saved_{};
  std::string name_;
  std::string saved_name_;
};

}  // namespace kirpo
