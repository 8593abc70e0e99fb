/*
 * Holds a level being edited as a list of whole-grid snapshots, where history_[at_] is the current
 * field. Place, Erase and Move run every check first and return the translated reason; only when
 * all pass do they call Edit, which copies the current step into a new one and drops any redo
 * steps. Undo and Redo only move at_. ToLevelFile writes the current step as loader lines, and
 * FromLevelFile reads them back into a draft with a one-step history. Changed compares the current
 * step and name with the snapshot that MarkSaved takes.
 */
#include "editor/LevelDraft.h"

#include <cctype>

#include "common/Tr.h"
#include "levels/LevelLoader.h"
#include "platform/FileUtil.h"

namespace kirpo {

namespace {

// Old steps go once there are this many: a long session keeps the last ones.
constexpr size_t kHistorySteps = 500;

// At returns a reference, so a cell outside the field needs a lasting empty figure to point at.
const DraftFigure kNothing{};

bool NameCharacter(char c) {
  // The same characters the training list takes for a player's level: a name is also a file's name
  // and a word of progress.txt, where a blank would split it.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Turns a cell into the loader's pixel position: X is col * CellSize, and Y adds the field's
// offset, so row 0 gives Y = 3 * CellSize.
std::string CellLine(const char* typ, int col, int row, int fig, int richtung, int ivtime, const char* options) {
  return std::string("Typ=") + typ + ",X=" + std::to_string(col * CellSize) +
         ",Y=" + std::to_string((row + LevelDraft::FirstFieldRow) * CellSize) +
         ",Ebene=1,Hoehe=1,Richtung=" + DirectionNames[richtung] + ",FigNr=" + std::to_string(fig) +
         ",Collisions=TRUE,IVTime=" + std::to_string(ivtime) + ",Speed=0,Gruppe=,Optionen=" + options + "\r\n";
}

// Start and empty cells map to "", but ToLevelFile never writes a line for either.
const char* TypeNameOf(FigureKind kind) {
  switch (kind) {
    case FigureKind::Block: return TypeNames[TypStein];
    case FigureKind::BlueBall: return TypeNames[TypBBall];
    case FigureKind::RedBall: return TypeNames[TypRBall];
    case FigureKind::Door: return TypeNames[TypDoor];
    case FigureKind::Mushroom: return TypeNames[TypPilz];
    case FigureKind::Patroller: return TypeNames[TypKMonster];
    case FigureKind::Hunter: return TypeNames[TypGMonster];
    default: return "";
  }
}

// Compares case-insensitively, so "STEIN" matches "stein". Each char is cast to unsigned char
// first because tolower on a negative char is undefined.
bool SameText(const std::string& a, const char* b) {
  const std::string other(b);
  if (a.size() != other.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i])))
      return false;
  return true;
}

// Takes only unsigned decimal digits, at most six, so the result stays at or below 999999 and
// cannot overflow an int. Empty text fails, and "48" gives 4 * 10 + 8 = 48.
bool ParseNumber(const std::string& text, int& out) {
  if (text.empty() || text.size() > 6) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Whether the words of a line's options include "easy", as the loader reads them.
bool OptionEasy(const std::string& options) {
  std::string word;
  // Runs one index past the end and reads a blank there, so the last word is checked too. For
  // "hard easy", the word "easy" is closed by that blank and matches.
  for (size_t i = 0; i <= options.size(); ++i) {
    const char c = i < options.size() ? options[i] : ' ';
    if (static_cast<unsigned char>(c) <= ' ') {
      if (SameText(word, "easy")) return true;
      word.clear();
    } else {
      word += c;
    }
  }
  return false;
}

}  // namespace

// The constructor's grid becomes both the only history step and the saved snapshot, so a new draft
// is not Changed.
LevelDraft::LevelDraft() {
  Grid grid{};
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c)
      if (OnWall(c, r)) grid[r][c] = DraftFigure{FigureKind::Block, kWallStyle, RiNull, false};
  grid[StartRow][StartColumn] = DraftFigure{FigureKind::Start, 0, RiNull, false};
  history_.push_back(grid);
  saved_ = grid;
}

const DraftFigure& LevelDraft::At(int col, int row) const {
  if (!Inside(col, row)) return kNothing;
  return history_[at_][static_cast<size_t>(row)][static_cast<size_t>(col)];
}

int LevelDraft::Count(FigureKind kind) const {
  int n = 0;
  for (const auto& row : history_[at_])
    for (const DraftFigure& f : row) n += f.kind == kind;
  return n;
}

// Edit commits a step even when the caller then writes nothing, so callers check first. With 500
// steps and at_ 499, the push makes 501, the oldest is erased, and at_ stays 499. The push_back
// can move the grids, so any reference taken from At before the call is stale afterwards.
LevelDraft::Grid& LevelDraft::Edit() {
  history_.resize(at_ + 1);
  history_.push_back(history_[at_]);
  if (history_.size() > kHistorySteps) history_.erase(history_.begin());
  at_ = history_.size() - 1;
  return history_[at_];
}

// The checks run in a fixed order, and the player reads only the first one that fails. Counting
// before placing keeps the field at one blue ball and one door at most.
std::string LevelDraft::WhyNotPlace(int col, int row, const DraftFigure& figure) const {
  if (figure.Empty()) return Tr("Choose a figure from the palette first.");
  if (!Inside(col, row)) return Tr("That is outside the field.");
  if (figure.kind == FigureKind::Start)
    return Tr("A level has one start: the cook always walks in at the top left.");
  if (OnWall(col, row)) return Tr("No figure on the wall: the outer wall stays closed.");
  if (col == StartColumn && row == StartRow) return Tr("The cook's start must stay free.");
  const DraftFigure& there = At(col, row);
  if (!there.Empty()) return Tr("This cell is taken: erase or move its figure first.");
  if (figure.kind == FigureKind::BlueBall && Count(FigureKind::BlueBall) > 0) return Tr("A level has one blue ball.");
  if (figure.kind == FigureKind::Door && Count(FigureKind::Door) > 0) return Tr("A level has one door.");
  if (figure.kind == FigureKind::Block && (figure.style < kFirstBlockStyle || figure.style > kLastBlockStyle))
    return Tr("There is no such ice block.");
  if (figure.kind == FigureKind::Patroller && figure.richtung != RiOst && figure.richtung != RiWest)
    return Tr("A patroller walks left or right.");
  return {};
}

std::string LevelDraft::Place(int col, int row, const DraftFigure& figure) {
  std::string why = WhyNotPlace(col, row, figure);
  if (!why.empty()) return why;
  DraftFigure placed = figure;
  // Only a patroller keeps a direction, and only monsters keep every_difficulty, so ToLevelFile
  // writes RiNull and no "easy" for everything else.
  if (placed.kind != FigureKind::Patroller) placed.richtung = RiNull;
  if (!placed.IsMonster()) placed.every_difficulty = false;
  Edit()[static_cast<size_t>(row)][static_cast<size_t>(col)] = placed;
  return {};
}

std::string LevelDraft::Erase(int col, int row) {
  if (!Inside(col, row)) return Tr("That is outside the field.");
  if (OnWall(col, row)) return Tr("The outer wall stays closed.");
  const DraftFigure& there = At(col, row);
  if (there.kind == FigureKind::Start) return Tr("The cook's start cannot be removed.");
  if (there.Empty()) return Tr("Nothing to erase here.");
  Edit()[static_cast<size_t>(row)][static_cast<size_t>(col)] = DraftFigure{};
  return {};
}

std::string LevelDraft::Move(int from_col, int from_row, int to_col, int to_row) {
  if (!Inside(from_col, from_row) || !Inside(to_col, to_row)) return Tr("That is outside the field.");
  if (OnWall(from_col, from_row)) return Tr("The outer wall stays closed.");
  // The figure is held by value because the reference from At would be stale after Edit's
  // push_back.
  const DraftFigure figure = At(from_col, from_row);
  if (figure.Empty()) return Tr("Nothing to move here.");
  if (figure.kind == FigureKind::Start) return Tr("A level has one start: the cook always walks in at the top left.");
  // Moving onto the same cell is accepted without a history step. This check comes before the
  // target checks, which would otherwise find the figure itself and call the cell taken.
  if (from_col == to_col && from_row == to_row) return {};
  if (OnWall(to_col, to_row)) return Tr("No figure on the wall: the outer wall stays closed.");
  if (to_col == StartColumn && to_row == StartRow) return Tr("The cook's start must stay free.");
  const DraftFigure& there = At(to_col, to_row);
  if (!there.Empty()) return Tr("This cell is taken: erase or move its figure first.");
  Grid& grid = Edit();
  grid[static_cast<size_t>(from_row)][static_cast<size_t>(from_col)] = DraftFigure{};
  grid[static_cast<size_t>(to_row)][static_cast<size_t>(to_col)] = figure;
  return {};
}

// Undo and Redo keep every step and only move at_, so Redo works until the next Edit drops the
// steps above at_.
bool LevelDraft::Undo() {
  if (!CanUndo()) return false;
  --at_;
  return true;
}

bool LevelDraft::Redo() {
  if (!CanRedo()) return false;
  ++at_;
  return true;
}

std::string LevelDraft::WhyNotName(const std::string& name) {
  // The length test also rejects an empty name before name.front() is read below.
  if (name.empty() || name.size() > MaxNameLength) return Tr("A name has 1 to 32 characters.");
  for (char c : name)
    if (!NameCharacter(c)) return Tr("A name holds only letters A to Z, digits, '-' and '_'.");
  if (name.front() == '-') return Tr("A name does not begin with '-'.");
  return {};
}

std::string LevelDraft::SetName(const std::string& name) {
  std::string why = WhyNotName(name);
  // A valid name is stored without a history step, so Undo leaves it as it is. Changed still
  // notices it through saved_name_.
  if (why.empty()) name_ = name;
  return why;
}

std::string LevelDraft::WhyNotSave() const {
  if (name_.empty()) return Tr("Give the level a name first.");
  if (Count(FigureKind::BlueBall) == 0) return Tr("A level needs the blue ball.");
  if (Count(FigureKind::Door) == 0) return Tr("A level needs a door for the blue ball.");
  return {};
}

// Snapshots the current step and name, so Changed stays false until either one differs again.
void LevelDraft::MarkSaved() {
  saved_ = history_[at_];
  saved_name_ = name_;
}

std::string LevelDraft::ToLevelFile() const {
  const Grid& grid = history_[at_];
  // Two passes write the file. The first writes every block, wall included, with its style as
  // FigNr; the second writes the other figures in row-major order with IVTime 20. The start is
  // never written, and FromLevelFile places it itself.
  std::string out = "Typ=BACKGROUND\r\n";
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      const DraftFigure& f = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (f.kind == FigureKind::Block) out += CellLine(TypeNameOf(f.kind), c, r, f.style, RiNull, 0, "");
    }
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      const DraftFigure& f = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (f.Empty() || f.kind == FigureKind::Block || f.kind == FigureKind::Start) continue;
      out += CellLine(TypeNameOf(f.kind), c, r, FigureNumber(f), f.richtung, 20, f.every_difficulty ? "easy" : "");
    }
  return out;
}

std::optional<LevelDraft> LevelDraft::FromLevelFile(const std::string& text, std::string* error) {
  // The draft is built and then its history is replaced below; the grid starts with only the
  // start, so wall blocks read from the file are taken as they are.
  LevelDraft draft;
  Grid grid{};
  grid[StartRow][StartColumn] = DraftFigure{FigureKind::Start, 0, RiNull, false};
  const std::vector<std::string> lines = SplitLines(text);
  auto fail = [&](size_t line, const std::string& why) {
    // Line numbers shown to the player are 1-based.
    if (error) *error = TrWith("Line %s: %s", {std::to_string(line + 1), why});
    return std::nullopt;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> items = SplitLevelLine(lines[i]);
    auto value = [&](const char* key) {
      for (const std::string& item : items) {
        const size_t eq = item.find('=');
        if (eq != std::string::npos && SameText(item.substr(0, eq), key)) return item.substr(eq + 1);
      }
      return std::string();
    };
    const std::string typ = value("Typ");
    // BACKGROUND and "died" lines carry no figure for the field and are skipped.
    if (SameText(typ, "BACKGROUND") || SameText(typ, "died")) continue;
    int x = 0, y = 0, fig = 0;
    if (!ParseNumber(value("X"), x) || !ParseNumber(value("Y"), y) || !ParseNumber(value("FigNr"), fig))
      return fail(i, Tr("a position or figure number is missing or not a number."));
    // For x = 2 * CellSize and y = 5 * CellSize the cell is column 2, row 2. Any y below 3 *
    // CellSize gives a negative row, which Inside refuses.
    if (x % CellSize != 0 || y % CellSize != 0) return fail(i, Tr("the figure is not on the cell grid."));
    const int col = x / CellSize, row = y / CellSize - FirstFieldRow;
    if (!Inside(col, row)) return fail(i, Tr("the figure is outside the field."));
    DraftFigure f;
    if (SameText(typ, "stein")) {
      if (fig < kFirstBlockStyle || fig > kLastBlockStyle) return fail(i, Tr("there is no such ice block."));
      f = DraftFigure{FigureKind::Block, fig, RiNull, false};
    } else if (SameText(typ, "bball")) {
      f.kind = FigureKind::BlueBall;
    } else if (SameText(typ, "rball")) {
      f.kind = FigureKind::RedBall;
    } else if (SameText(typ, "door")) {
      f.kind = FigureKind::Door;
    } else if (SameText(typ, "pilz")) {
      f.kind = FigureKind::Mushroom;
    } else if (SameText(typ, "kmonster")) {
      f.kind = FigureKind::Patroller;
      // Any direction other than West reads as Ost, the two a patroller may have.
      f.richtung = SameText(value("Richtung"), "West") ? RiWest : RiOst;
      f.every_difficulty = OptionEasy(value("Optionen"));
    } else if (SameText(typ, "gmonster")) {
      f.kind = FigureKind::Hunter;
      f.every_difficulty = OptionEasy(value("Optionen"));
    } else {
      return fail(i, TrWith("the editor has no figure \"%s\".", {typ}));
    }
    DraftFigure& cell = grid[static_cast<size_t>(row)][static_cast<size_t>(col)];
    // On the wall only blocks are allowed; other figures are refused.
    if (OnWall(col, row) && f.kind != FigureKind::Block) return fail(i, Tr("a figure stands on the outer wall."));
    if (col == StartColumn && row == StartRow) return fail(i, Tr("a figure stands on the cook's start."));
    // A second figure on a filled cell fails the whole read rather than overwrite the first.
    if (!cell.Empty()) return fail(i, Tr("two figures share one cell."));
    cell = f;
  }
  // A wall left open in a file made by hand is closed with light ice: the cook must not walk off.
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c)
      if (OnWall(c, r) && grid[static_cast<size_t>(r)][static_cast<size_t>(c)].Empty())
        grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = DraftFigure{FigureKind::Block, kWallStyle, RiNull, false};
  // The read field is the only step and also the saved snapshot, so the new draft starts
  // unchanged. Its name stays empty because the text is never searched for one.
  draft.history_.assign(1, grid);
  draft.at_ = 0;
  draft.saved_ = grid;
  return draft;
}

}  // namespace kirpo
