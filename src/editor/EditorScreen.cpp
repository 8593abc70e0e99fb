/*
 * The level editor's screen, all widgets on one form: a toolbar with the name box, Save, Test,
 * Undo and Redo, the field of cells, a two-column palette with the Erase and Open buttons, the
 * list of saved levels and a question panel. Mouse, keys and the pad end in a few actions that
 * change the LevelDraft (PlaceAt, EraseAt, PickUp then MoveTo, Undo, Redo, Save) and then call
 * Changed to refresh the toolbar and mark the form for drawing. Say shows a message and Report a
 * refusal with a sound. While question_ is set, Leave and OpenLevel do nothing; Answer clears it
 * before acting.
 */
#include "editor/EditorScreen.h"

#include <algorithm>
#include <vector>

#include "common/Consts.h"
#include "common/Tr.h"
#include "editor/DraftSaving.h"
#include "game/Game.h"
#include "game/MainFormLayout.h"
#include "platform/Clock.h"
#include "platform/HorizontalList.h"
#include "startmenu/OptionsPanel.h"

namespace kirpo {

namespace {

// The field lies where the game shows it: design (0, 158) at 52 units a cell is (0, 79) at 26 here.
constexpr float kCell = CellSize / 2.0f;
constexpr float kFieldX = FieldOriginX / 2.0f;
constexpr float kFieldY = (FieldOriginY + LevelDraft::FirstFieldRow * CellSize) / 2.0f;
// With Columns cells across, each 26 units, the field panel's size equals the painted grid, so
// CellAt's division by kCell gives the cell.
constexpr float kFieldW = LevelDraft::Columns * kCell, kFieldH = LevelDraft::Rows * kCell;
// The palette: two columns right of the field.
constexpr float kPaletteX = 840, kPaletteW = 116;
// 16 entries in 2 columns make 8 rows.
constexpr int kPaletteColumns = 2, kPaletteRows = kPaletteSize / kPaletteColumns;
// The palette leaves room under it for the Open button.
constexpr float kPaletteH = 480;
// Each palette cell is 116 / 2 = 58 units wide and 480 / 8 = 60 high.
constexpr float kPaletteCellW = kPaletteW / kPaletteColumns, kPaletteCellH = kPaletteH / kPaletteRows;
constexpr int kLevelRows = 8;  // names shown at once in the list of the player's levels

constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kMediumBlue = 0xFF0000CD;
constexpr uint32_t kOrange = 0xFFFFA500;
// Report and Choose also compare the message's colour with this to tell whether a refusal is still
// on show.
constexpr uint32_t kRefusalColour = 0xFFFF9070;

// A small tag on a monster: on which difficulties it appears.
struct DifficultyTag {
  const char* text;
  uint32_t colour;
};
// every_difficulty is tested first, so a hunter on every difficulty wears "E", not "C"; a
// patroller without the flag gets "H".
DifficultyTag TagOf(const DraftFigure& f) {
  // TRANSLATORS: the tag of a monster in the level editor that appears on every difficulty, Easy too.
  if (f.every_difficulty) return {Tr("E"), 0xFF30B040};
  // TRANSLATORS: the tag of a hunter in the level editor: on Crazy only.
  if (f.kind == FigureKind::Hunter) return {Tr("C"), 0xFFD03030};
  // TRANSLATORS: the tag of a patroller in the level editor: on Hard and Crazy.
  return {Tr("H"), 0xFFE08020};
}

}  // namespace

// The panels are added in a fixed order, and the Build steps keep pointers into the form's widgets
// for later use.
EditorScreen::EditorScreen(Game& g) : g_(g) {
  Widget& black = form.AddPanel("EditorBackground", 0, 0, 960, 600, 0xFF000000);
  black.fill_bottom = 0xFF0A1030;
  black.hit_test = false;
  // Typed letters arrive through on_text, which NameText takes only while the name box has the
  // focus.
  form.wants_text_input = true;
  form.handles_esc = true;
  BuildToolbar();
  BuildField();
  BuildPalette();
  BuildLevelList();
  BuildQuestion();

  form.on_key_down = [this](int vk, bool) {
    // The key handler gets no modifier state, so Ctrl is followed through its own press and
    // release; on_show and on_hide reset it so a release missed while the screen was away leaves
    // no Ctrl held.
    if (vk == VK_CONTROL) {
      ctrl_ = true;
      return true;
    }
    if (vk == VK_ESCAPE || vk == VK_GAMEPAD_VIEW) {
      Leave();
      return true;
    }
    if (vk == VK_F1) {
      g_.shell->OpenHelp();
      return true;
    }
    // Letter keys come as their uppercase ASCII codes, whatever the case typed.
    if (ctrl_ && (vk == 'Z' || vk == 'Y' || vk == 'O')) {
      if (vk == 'Z') Undo();
      else if (vk == 'Y') Redo();
      else OpenLevel();
      return true;
    }
    // Any other key is reported as not handled.
    return false;
  };
  form.on_key_up = [this](int vk) {
    if (vk == VK_CONTROL) ctrl_ = false;
    return false;
  };
  form.on_text = [this](const std::string& text) { NameText(text); };
  form.on_show = [this] {
    ctrl_ = false;
    form.dirty = true;
  };
  form.on_hide = [this] {
    ctrl_ = false;
    dragging_ = false;
  };
}

void EditorScreen::BuildToolbar() {
  exit_ = &form.AddImage("EditorExit", 8, 6, 40, 40, FormPicture("exit.png"));
  exit_->hint = Tr("Back to the menu (Esc)");
  exit_->on_click = [this] { Leave(); };

  name_label_ = &form.AddLabel("EditorNameCaption", 52, 6, 46, 40, Tr("Name"), 16, kYellow, TextAlign::Trailing);
  name_label_->valign = TextAlign::Center;
  name_box_ = &form.AddPanel("EditorName", 104, 6, 278, 40, 0xFF101020, 8);
  name_box_->stroke = 0xFF5A78B8;
  name_box_->stroke_width = 2;
  name_box_->hit_test = true;
  name_box_->focusable = true;
  name_box_->focus_frame = true;
  name_box_->hint = Tr("The level's name: letters, digits, '-' and '_'");
  name_box_->on_click = [this] { form.SetFocus(name_box_); };
  name_box_->on_key_down = [this](int vk, bool) { return NameKey(vk); };
  // Losing the focus commits the typed name; gaining or losing it also redraws the name, whose '_'
  // cursor Changed shows only while the box has the focus.
  name_box_->on_focus = [this](bool focused) {
    if (!focused) CommitName();
    Changed();
  };
  // Wide enough for the longest name the editor takes, and its cursor.
  Widget& text = form.AddLabel("EditorNameText", 110, 6, 268, 40, "", 13, 0xFFFFFFFF);
  text.valign = TextAlign::Center;
  text.hit_test = false;

  // Builds a toolbar button and its caption label; the caption has the button as parent and lets
  // clicks through to it.
  auto button = [&](const std::string& name, float x, float w, const std::string& caption, const std::string& hint,
                    std::function<void()> act) {
    Widget& b = form.AddPanel(name, x, 6, w, 40, 0, 10);
    MenuButtonLook(b);
    b.hint = hint;
    // Done, the keys go back to the field (unless a question came up).
    b.on_click = [this, act] {
      act();
      // After a question came up (Save asking to replace, Test asking the difficulty), the focus
      // stays on the question panel.
      if (question_ == Question::None && form.Focused() != field_) {
        form.SetFocus(field_);
        Changed();
      }
    };
    Widget& t = form.AddLabel(name + "Caption", x, 6, w, 40, caption, 16, kMediumBlue, TextAlign::Center);
    t.valign = TextAlign::Center;
    t.parent = &b;
    t.hit_test = false;
    return &b;
  };
  save_ = button("EditorSave", 388, 100, Tr("Save"), Tr("Saves the level among your levels"), [this] { Save(); });
  test_ = button("EditorTest", 494, 88, Tr("Test"), Tr("Play the level as it stands"), [this] { TestPlay(); });
  undo_ = button("EditorUndo", 588, 110, Tr("Undo"), Tr("Undo (Ctrl+Z)"), [this] { Undo(); });
  redo_ = button("EditorRedo", 704, 118, Tr("Redo"), Tr("Redo (Ctrl+Y)"), [this] { Redo(); });

  // Left and Right go along the bar, Down into the field; Enter, Space or the pad's A press.
  const std::array<Widget*, 5> bar{name_box_, save_, test_, undo_, redo_};
  // The bar wraps around: from the name box Left reaches Redo, from Redo Right reaches the name
  // box.
  for (size_t i = 0; i < bar.size(); ++i) {
    Widget* self = bar[i];
    Widget* left = bar[(i + bar.size() - 1) % bar.size()];
    Widget* right = bar[(i + 1) % bar.size()];
    // The widget's own handler (NameKey for the name box) is kept and asked first, so typing keys
    // never move the focus.
    auto own = self->on_key_down;
    self->on_key_down = [this, self, left, right, own](int vk, bool repeat) {
      if (own && own(vk, repeat)) return true;
      // The Test button is passed over while no test play is set up: from Undo, Left goes straight
      // to Save.
      if (vk == VK_LEFT) form.SetFocus(left == test_ && !on_test_play ? save_ : left);
      else if (vk == VK_RIGHT) form.SetFocus(right == test_ && !on_test_play ? undo_ : right);
      else if (vk == VK_DOWN || vk == VK_TAB) form.SetFocus(field_);
      else if ((vk == VK_RETURN || vk == VK_SPACE || vk == VK_GAMEPAD_A) && self->on_click) self->on_click();
      else return false;
      return true;
    };
  }

  message_label_ = &form.AddLabel("EditorMessage", 56, 50, 900, 26, "", 15, 0xFFFFFFFF);
  message_label_->valign = TextAlign::Center;
  message_label_->hit_test = false;
}

void EditorScreen::BuildField() {
  field_ = &form.AddPanel("EditorField", kFieldX, kFieldY, kFieldW, kFieldH, 0xFF000000);
  field_->hit_test = true;
  field_->focusable = true;
  field_->on_paint = [this](Canvas& c, const RectF& r) { PaintField(c, r); };
  field_->on_key_down = [this](int vk, bool) { return FieldKey(vk); };
  // x and y are taken relative to the field's top-left, in the same units as kCell.
  field_->on_mouse_down = [this](float x, float y) {
    int col = 0, row = 0;
    if (!CellAt(x, y, col, row)) return;
    form.SetFocus(field_);
    in_palette_ = false;
    cursor_col_ = col, cursor_row_ = row;
    last_drag_col_ = col, last_drag_row_ = row;
    const DraftFigure& there = draft_.At(col, row);
    const bool eraser = chosen_ < 0;
    // With the eraser chosen every press erases; the start and wall cells cannot be lifted, so a
    // press there goes to PlaceAt, which reports why it cannot place there.
    if (!eraser && !there.Empty() && there.kind != FigureKind::Start && !LevelDraft::OnWall(col, row)) {
      // Pressed on a figure: it follows the pointer and lands where the button is let go.
      dragging_ = true;
      moving_ = true;
      move_col_ = col, move_row_ = row;
      Changed();
      return;
    }
    if (eraser) EraseAt(col, row);
    else PlaceAt(col, row);
  };
  field_->on_drag = [this](float x, float y) {
    int col = 0, row = 0;
    // The drag acts once per cell entered, not on every pointer move within the same cell.
    if (!CellAt(x, y, col, row) || (col == last_drag_col_ && row == last_drag_row_)) return;
    last_drag_col_ = col, last_drag_row_ = row;
    cursor_col_ = col, cursor_row_ = row;
    // Dragged over empty cells, the chosen block or the eraser paints; a held figure only follows.
    if (!dragging_) {
      // Painting never overwrites: the eraser clears only occupied cells and a block lands only on
      // empty ones; other figures are placed one click at a time.
      if (chosen_ < 0 && !draft_.At(col, row).Empty()) EraseAt(col, row);
      else if (chosen_ >= 0 && Palette()[static_cast<size_t>(chosen_)].kind == FigureKind::Block &&
               draft_.At(col, row).Empty())
        PlaceAt(col, row);
    }
    Changed();
  };
  field_->on_mouse_up = [this](float x, float y) {
    // Only a press that picked up a figure has work to do on release.
    if (!dragging_) return;
    dragging_ = false;
    int col = 0, row = 0;
    if (!CellAt(x, y, col, row)) {
      moving_ = false;
      Report(Tr("That is outside the field."));
      return;
    }
    cursor_col_ = col, cursor_row_ = row;
    // Let go on its own cell, the figure stays, and PlaceAt reports what placing the chosen figure
    // there would say.
    if (col == move_col_ && row == move_row_) {
      // A click on a figure, not a drag: what placing there would say.
      moving_ = false;
      PlaceAt(col, row);
      return;
    }
    MoveTo(col, row);
  };
}

void EditorScreen::BuildPalette() {
  palette_ = &form.AddPanel("EditorPalette", kPaletteX, kFieldY, kPaletteW, kPaletteH, 0xFF101020, 6);
  palette_->stroke = 0xFF5A78B8;
  palette_->stroke_width = 2;
  palette_->hit_test = true;
  palette_->on_paint = [this](Canvas& c, const RectF& r) { PaintPalette(c, r); };
  palette_->on_mouse_down = [this](float x, float y) {
    const int i = PaletteAt(x, y);
    if (i >= 0) Choose(i);
  };
  // Wheel up steps back, down forward, wrapping at both ends: from the eraser (-1) a step down
  // gives (-1 + 1 + 16) % 16 = 0, from entry 0 a step up gives 15.
  palette_->on_wheel = [this](float, float steps_y) {
    const int step = steps_y > 0 ? -1 : 1;
    Choose((chosen_ + step + kPaletteSize) % kPaletteSize);
  };
  palette_->hint = Tr("Figures: PageUp and PageDown choose, or walk the cursor right off the field");

  // The eraser: a tool rather than a figure, under the palette.
  Widget& eraser = form.AddPanel("EditorEraser", kPaletteX, 6, kPaletteW, 40, 0, 10);
  MenuButtonLook(eraser);
  eraser.focusable = false;
  eraser.hint = Tr("Erase with the mouse (Delete erases at the cursor)");
  eraser.on_click = [this] { Choose(-1); };
  Widget& t = form.AddLabel("EditorEraserCaption", kPaletteX, 6, kPaletteW, 40, Tr("Erase"), 16, kMediumBlue,
                            TextAlign::Center);
  t.valign = TextAlign::Center;
  t.parent = &eraser;
  t.hit_test = false;

  // The Open button fills the space from 6 units below the palette down to 4 units above the
  // form's bottom edge at 600.
  const float open_y = kFieldY + kPaletteH + 6;
  Widget& open = form.AddPanel("EditorOpen", kPaletteX, open_y, kPaletteW, 600 - open_y - 4, 0, 10);
  MenuButtonLook(open);
  open.focusable = false;
  open.hint = Tr("Open one of your levels (Ctrl+O)");
  open.on_click = [this] { OpenLevel(); };
  Widget& o = form.AddLabel("EditorOpenCaption", kPaletteX, open_y, kPaletteW, 600 - open_y - 4, Tr("Open"), 16,
                            kMediumBlue, TextAlign::Center);
  o.valign = TextAlign::Center;
  o.parent = &open;
  o.hit_test = false;
}

// Every dialog starts hidden; Ask and ShowLevelList show theirs and give it the focus.
Widget& EditorScreen::DialogPanel(const std::string& name, float x, float y, float w, float h) {
  Widget& p = form.AddPanel(name, x, y, w, h, 0xFF1A2A5A, 14);
  p.fill_bottom = 0xFF0A1030;
  p.stroke = kYellow;
  p.stroke_width = 2;
  p.hit_test = true;
  p.focusable = true;
  p.visible = false;
  return p;
}

void EditorScreen::BuildLevelList() {
  levels_panel_ = &DialogPanel("EditorLevels", 230, 110, 500, 420);
  levels_panel_->on_key_down = [this](int vk, bool) {
    const int n = static_cast<int>(level_names_.size());
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT) {
      // PageUp and PageDown move a whole window of eight names.
      const int step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -kLevelRows : kLevelRows;
      // With an empty list the upper bound is max(0, -1) = 0, so level_at_ stays 0.
      level_at_ = std::clamp(level_at_ + step, 0, std::max(0, n - 1));
      ShowLevelRows();
    } else if (vk == VK_RETURN || vk == VK_SPACE || vk == VK_GAMEPAD_A) {
      OpenChosenLevel();
    } else if (vk == VK_ESCAPE || vk == VK_GAMEPAD_VIEW || vk == VK_BACK) {
      CloseLevelList();
    } else {
      // Every other key is taken so nothing acts behind the open list; Ctrl and F12 are let
      // through.
      return vk != VK_CONTROL && vk != VK_F12;
    }
    return true;
  };
  levels_panel_->on_wheel = [this](float, float steps_y) {
    level_at_ = std::clamp(level_at_ + (steps_y > 0 ? -1 : 1), 0, std::max(0, static_cast<int>(level_names_.size()) - 1));
    ShowLevelRows();
  };
  Widget& title = form.AddLabel("EditorLevelsTitle", 240, 118, 480, 40, Tr("Your levels"), 22, kYellow, TextAlign::Center);
  title.bold = true;
  title.parent = levels_panel_;
  title.hit_test = false;
  for (int i = 0; i < kLevelRows; ++i) {
    Widget& row = form.AddLabel("EditorLevelRow" + std::to_string(i), 250, 164 + 40.0f * static_cast<float>(i), 460, 38,
                                "", 18, 0xFFFFFFFF);
    row.valign = TextAlign::Center;
    row.parent = levels_panel_;
    // Row i shows the name at level_top_ + i, so a click opens that name.
    row.on_click = [this, i] {
      level_at_ = level_top_ + i;
      OpenChosenLevel();
    };
    level_rows_[static_cast<size_t>(i)] = &row;
  }
}

void EditorScreen::OpenLevel() {
  if (question_ != Question::None) return;
  // A name typed but not yet committed counts as an unsaved change too.
  if (draft_.Changed() || name_text_ != draft_.Name())
    return Ask(Question::Discard, Tr("Open another level? Your changes are not saved."));
  ShowLevelList();
}

void EditorScreen::ShowLevelList() {
  // The names are read again each time, so levels saved since the last look are listed.
  level_names_ = SavedLevelNames(g_.DataDir);
  if (level_names_.empty()) return Report(Tr("You have no saved levels yet."));
  level_at_ = 0;
  for (size_t i = 0; i < level_names_.size(); ++i)
    if (level_names_[i] == draft_.Name()) level_at_ = static_cast<int>(i);
  levels_panel_->visible = true;
  form.SetFocus(levels_panel_);
  ShowLevelRows();
}

void EditorScreen::ShowLevelRows() {
  // Keeps the chosen name inside the eight rows, moving the window no more than needed: level_at_
  // 10 with level_top_ 0 gives clamp(0, 3, 10) = 3, showing names 3 to 10.
  level_top_ = std::clamp(level_top_, std::max(0, level_at_ - kLevelRows + 1), level_at_);
  for (int i = 0; i < kLevelRows; ++i) {
    Widget& row = *level_rows_[static_cast<size_t>(i)];
    const int at = level_top_ + i;
    const bool shown = at < static_cast<int>(level_names_.size());
    row.text = shown ? level_names_[static_cast<size_t>(at)] : "";
    row.color = at == level_at_ ? kYellow : 0xFFFFFFFF;
    row.bold = at == level_at_;
    // Rows past the end of the list are blank and take no clicks.
    row.hit_test = shown;
  }
  form.dirty = true;
}

void EditorScreen::CloseLevelList() {
  levels_panel_->visible = false;
  form.SetFocus(field_);
  Changed();
}

void EditorScreen::OpenChosenLevel() {
  if (level_at_ < 0 || level_at_ >= static_cast<int>(level_names_.size())) return;
  const std::string name = level_names_[static_cast<size_t>(level_at_)];
  // The list closes before the file is read, so a refusal shows over the field with the focus back
  // on it.
  CloseLevelList();
  std::string error;
  std::optional<LevelDraft> opened = OpenSavedLevel(g_.DataDir, name, &error);
  if (!opened) return Report(error);
  draft_ = std::move(*opened);
  name_text_ = draft_.Name();
  saved_path_ = UserLevelPath(g_.DataDir, name);
  // The cursor starts on the cell right of the cook's start.
  cursor_col_ = LevelDraft::StartColumn + 1, cursor_row_ = LevelDraft::StartRow;
  in_palette_ = moving_ = dragging_ = false;
  Say(TrWith("Opened %s", {name}), false);
  Changed();
}

void EditorScreen::BuildQuestion() {
  question_panel_ = &DialogPanel("EditorQuestion", 130, 210, 700, 170);
  // Left and Right choose an answer, Enter (Space, the pad's A) gives it. Leaving and replacing take
  // Enter as yes and any other key as no, and Esc again leaves; the difficulty waits for a choice,
  // and Esc (the pad's Back) plays nothing.
  question_panel_->on_key_down = [this](int vk, bool repeat) {
    // Ctrl, F12 and F1 are passed on so their own handlers still work while a question is open.
    if (vk == VK_CONTROL || vk == VK_F12 || vk == VK_F1) return false;
    // A held key's repeats are swallowed, so a held Enter does not answer the next question too.
    if (repeat) return true;
    const int answers = question_ == Question::Difficulty ? 3 : 2;
    if (vk == VK_LEFT || vk == VK_RIGHT) {
      // Left adds answers - 1, one step back modulo the count: with 3 answers, Left from 0 gives
      // 2.
      chosen_answer_ = (chosen_answer_ + (vk == VK_LEFT ? answers - 1 : 1)) % answers;
      ShowChosenAnswer();
    } else if (vk == VK_RETURN || vk == VK_SPACE || vk == VK_GAMEPAD_A) {
      Answer(chosen_answer_);
    } else if (vk == VK_ESCAPE || vk == VK_GAMEPAD_VIEW) {
      // Esc on the leave question answers 0 and leaves; on the others -1, which Answer takes as
      // no, and which plays nothing on the difficulty question.
      Answer(question_ == Question::Leave ? 0 : -1);
    } else if (question_ != Question::Difficulty) {
      // Y or J answers yes, any other key no; the difficulty question waits for a real choice.
      Answer(vk == 'Y' || vk == 'J' ? 0 : 1);
    }
    return true;
  };
  question_text_ = &form.AddLabel("EditorQuestionText", 140, 222, 680, 80, "", 18, 0xFFFFFFFF, TextAlign::Center);
  question_text_->valign = TextAlign::Center;
  question_text_->parent = question_panel_;
  question_text_->hit_test = false;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "EditorAnswer" + std::to_string(i);
    // Each answer's x is set by Ask to centre the row for the question's number of answers.
    Widget& b = form.AddPanel(name, 0, 310, 200, 52, 0, 12);
    MenuButtonLook(b);
    b.focusable = false;
    b.parent = question_panel_;
    b.on_click = [this, i] { Answer(i); };
    Widget& t = form.AddLabel(name + "Caption", 0, 310, 200, 52, "", 18, kMediumBlue, TextAlign::Center);
    t.valign = TextAlign::Center;
    t.parent = &b;
    t.hit_test = false;
    answers_[static_cast<size_t>(i)] = &b;
    answer_captions_[static_cast<size_t>(i)] = &t;
  }
}

// Resets the screen to a fresh, unnamed-on-disk level; MarkSaved makes the empty draft count as
// unchanged, so leaving at once asks nothing.
void EditorScreen::OpenNew() {
  draft_ = LevelDraft();
  draft_.SetName(Tr("my-level"));
  draft_.MarkSaved();
  name_text_ = draft_.Name();
  cursor_col_ = LevelDraft::StartColumn + 1, cursor_row_ = LevelDraft::StartRow;
  chosen_ = 0;
  in_palette_ = moving_ = dragging_ = false;
  question_ = Question::None;
  question_panel_->visible = false;
  levels_panel_->visible = false;
  saved_path_.clear();
  test_after_save_ = false;
  // The Test button is faded and its hint changed while no test play is set up.
  test_->opacity = on_test_play ? 1.0f : 0.4f;
  test_->hint = on_test_play ? Tr("Play the level as it stands") : Tr("Test play is not available yet.");
  form.SetFocus(field_);
  Say(Tr("Arrows move, Enter places, Delete erases, PageUp and PageDown choose the figure."), false);
  Changed();
}

void EditorScreen::Changed() {
  // The field's tag takes a new value on every change.
  field_->tag = ++version_;
  if (Widget* text = form.Find("EditorNameText"))
    text->text = name_text_ + (form.Focused() == name_box_ ? "_" : "");
  undo_->opacity = draft_.CanUndo() ? 1.0f : 0.5f;
  redo_->opacity = draft_.CanRedo() ? 1.0f : 0.5f;
  form.dirty = true;
}

void EditorScreen::Say(const std::string& text, bool refusal) {
  message_ = text;
  message_label_->text = text;
  message_label_->color = refusal ? kRefusalColour : 0xFFFFFFFF;
  message_label_->bold = refusal;
  form.dirty = true;
}

// An empty reason means the action went through; a refusal still showing is then replaced by the
// chosen figure's line through Choose.
void EditorScreen::Report(const std::string& why) {
  if (why.empty()) {
    // Done: a refusal still showing no longer applies.
    if (message_label_->color == kRefusalColour) Choose(chosen_);
    Changed();
    return;
  }
  Say(why, true);
  g_.sound->PlayMusik(nullptr, "fallen.wav");
  Changed();
}

void EditorScreen::Choose(int palette_index) {
  // -1 is the eraser; anything beyond the palette's ends is pulled back into -1 .. 15.
  chosen_ = std::clamp(palette_index, -1, kPaletteSize - 1);
  if (chosen_ < 0) Say(Tr("Eraser: click or drag over figures to erase them."), false);
  else Say(TrWith("Chosen: %s", {FigureTitle(Palette()[static_cast<size_t>(chosen_)])}), false);
  Changed();
}

void EditorScreen::PlaceAt(int col, int row) {
  // With the eraser chosen, placing means erasing.
  if (chosen_ < 0) return EraseAt(col, row);
  Report(draft_.Place(col, row, Palette()[static_cast<size_t>(chosen_)]));
}

void EditorScreen::EraseAt(int col, int row) { Report(draft_.Erase(col, row)); }

// The same tests the field's mouse and Enter make before lifting a figure, here each with its
// reason for the player.
void EditorScreen::PickUp(int col, int row) {
  const DraftFigure& there = draft_.At(col, row);
  if (there.Empty()) return Report(Tr("Nothing to move here."));
  if (LevelDraft::OnWall(col, row)) return Report(Tr("The outer wall stays closed."));
  if (there.kind == FigureKind::Start) return Report(Tr("A level has one start: the cook always walks in at the top left."));
  moving_ = true;
  move_col_ = col, move_row_ = row;
  Say(TrWith("Moving %s: Enter puts it down, Esc cancels.", {FigureTitle(there)}), false);
  Changed();
}

void EditorScreen::MoveTo(int col, int row) {
  moving_ = false;
  const std::string why = draft_.Move(move_col_, move_row_, col, row);
  // A successful move clears the line; Report with an empty reason then still redraws.
  if (why.empty()) Say("", false);
  Report(why);
}

void EditorScreen::Undo() {
  if (!draft_.Undo()) return Report(Tr("Nothing to undo."));
  // The draft under a lifted figure may have changed, so any move in progress is dropped.
  moving_ = false;
  Changed();
}

void EditorScreen::Redo() {
  if (!draft_.Redo()) return Report(Tr("Nothing to redo."));
  moving_ = false;
  Changed();
}

bool EditorScreen::FieldKey(int vk) {
  if (in_palette_) {
    // The palette's cursor is the chosen entry: chosen_ 5 is column 1, row 2; the eraser counts as
    // column 0, row 0.
    const int col = chosen_ < 0 ? 0 : chosen_ % kPaletteColumns, row = chosen_ < 0 ? 0 : chosen_ / kPaletteColumns;
    switch (vk) {
      case VK_UP: Choose(row > 0 ? chosen_ - kPaletteColumns : chosen_); return true;
      case VK_DOWN: Choose(row + 1 < kPaletteRows ? chosen_ + kPaletteColumns : chosen_); return true;
      case VK_RIGHT: Choose(col + 1 < kPaletteColumns ? chosen_ + 1 : chosen_); return true;
      // Left from the left column leaves the palette for the field.
      case VK_LEFT:
        if (col > 0) {
          Choose(chosen_ - 1);
        } else {
          in_palette_ = false;
          Changed();
        }
        return true;
      case VK_RETURN:
      case VK_SPACE:
      case VK_GAMEPAD_A:
      case VK_BACK:
        in_palette_ = false;
        Changed();
        return true;
      default: break;
    }
  }
  // Keys the palette did not take (PageUp, Delete, Tab and the like) fall through and act as on
  // the field; arrows in the palette return at once below.
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      const int dc = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0, dr = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
      if (in_palette_) return true;
      // Up from the top row leaves the field for the toolbar's Save button.
      if (cursor_row_ + dr < 0) {
        form.SetFocus(save_);
        Changed();
        return true;
      }
      // Right from the last column enters the palette; the eraser is left for entry 0 so the
      // palette always has an entry under its cursor.
      if (cursor_col_ + dc >= LevelDraft::Columns) {
        // Right off the field is the palette: the pad reaches every figure this way.
        in_palette_ = true;
        if (chosen_ < 0) chosen_ = 0;
        Choose(chosen_);
        return true;
      }
      // The other edges hold the cursor: Left at column 0 stays at column 0.
      cursor_col_ = std::clamp(cursor_col_ + dc, 0, LevelDraft::Columns - 1);
      cursor_row_ = std::clamp(cursor_row_ + dr, 0, LevelDraft::Rows - 1);
      Changed();
      return true;
    }
    case VK_RETURN:
    case VK_SPACE:
    case VK_GAMEPAD_A: {
      if (moving_) {
        MoveTo(cursor_col_, cursor_row_);
        return true;
      }
      const DraftFigure& there = draft_.At(cursor_col_, cursor_row_);
      // On a figure, Enter picks it up to move it; on an empty cell it places the chosen one.
      if (!there.Empty() && there.kind != FigureKind::Start && !LevelDraft::OnWall(cursor_col_, cursor_row_))
        PickUp(cursor_col_, cursor_row_);
      else
        PlaceAt(cursor_col_, cursor_row_);
      return true;
    }
    // M lifts the figure even where Enter would place, and says why when it cannot.
    case 'M': PickUp(cursor_col_, cursor_row_); return true;
    case VK_DELETE:
    case VK_BACK:
      moving_ = false;
      EraseAt(cursor_col_, cursor_row_);
      return true;
    // PageUp from the eraser or entry 0 wraps to the last entry; PageDown from the eraser gives
    // entry 0.
    case VK_PRIOR: Choose(chosen_ <= 0 ? kPaletteSize - 1 : chosen_ - 1); return true;
    case VK_NEXT: Choose(chosen_ + 1 >= kPaletteSize ? 0 : chosen_ + 1); return true;
    case VK_TAB: form.SetFocus(name_box_); Changed(); return true;
    case VK_ESCAPE:
    case VK_GAMEPAD_VIEW:
      // Without a figure in hand, Esc is reported as not handled here.
      if (!moving_) return false;
      moving_ = false;
      Say(Tr("The figure stays where it was."), false);
      Changed();
      return true;
    default: return false;
  }
}

bool EditorScreen::NameKey(int vk) {
  if (vk == VK_BACK) {
    // One whole UTF-8 character, though a valid name holds only single bytes.
    while (!name_text_.empty() && (static_cast<unsigned char>(name_text_.back()) & 0xC0) == 0x80) name_text_.pop_back();
    if (!name_text_.empty()) name_text_.pop_back();
    Changed();
    return true;
  }
  if (vk == VK_RETURN || vk == VK_TAB || vk == VK_DOWN) {
    CommitName();
    form.SetFocus(field_);
    Changed();
    return true;
  }
  // Letters, digits and the blank arrive as typed text; they act on nothing else here.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE || vk >= 186) return true;
  return false;
}

void EditorScreen::NameText(const std::string& text) {
  if (form.Focused() != name_box_) return;
  // Four bytes per character leaves room for any UTF-8 character up to the name's length; SetName
  // later refuses what is not a valid name.
  if (name_text_.size() + text.size() > 4 * LevelDraft::MaxNameLength) return;
  name_text_ += text;
  Changed();
}

void EditorScreen::CommitName() {
  // An unchanged name is not set again, so leaving the box says nothing.
  if (name_text_ == draft_.Name()) return;
  const std::string why = draft_.SetName(name_text_);
  if (why.empty()) Say(TrWith("Name: %s", {draft_.Name()}), false);
  else Report(why);
}

void EditorScreen::Save() {
  CommitName();
  // SetName refused the typed name and left the old one, so the two differ and Report has already
  // said why.
  if (draft_.Name() != name_text_) return;  // the name was refused and said so
  // The file this level was saved to before is its own: only another level's is asked about.
  const bool own_file = UserLevelPath(g_.DataDir, draft_.Name()) == saved_path_;
  Saved(SaveDraft(draft_, g_.DataDir, own_file));
}

void EditorScreen::Saved(const DraftSaveResult& r) {
  if (r.outcome == DraftSaveResult::Outcome::AskToReplace) return Ask(Question::Replace, r.message);
  if (r.outcome == DraftSaveResult::Outcome::Saved) {
    saved_path_ = r.path;
    Say(r.message, false);
    if (on_saved) on_saved();
  } else {
    Report(r.message);
  }
  Changed();
}

void EditorScreen::TestPlay() {
  if (!on_test_play) return Say(Tr("Test play is not available yet."), true);
  // The level is played from its saved file: saved first, what is played is what is kept. A save
  // that asks (the name is taken) or is refused plays nothing.
  test_after_save_ = true;
  Save();
  // test_after_save_ stays set for Answer, which asks the difficulty after the replace is
  // confirmed.
  if (question_ != Question::None) return;  // asked to replace: the answer goes on from there
  test_after_save_ = false;
  // A refused or failed save leaves the draft changed or unsaveable, and then nothing is played.
  if (draft_.Changed() || !draft_.WhyNotSave().empty()) return;
  Ask(Question::Difficulty, Tr("Test the level on which difficulty?"));
}

void EditorScreen::TestPlayEnded(const std::string& text, bool failed) {
  Say(text, failed);
  Changed();
}

void EditorScreen::Leave() {
  if (question_ != Question::None) return;
  if (draft_.Changed() || name_text_ != draft_.Name())
    return Ask(Question::Leave, Tr("Leave the editor? Your changes are not saved."));
  g_.shell->ShowStartForm();
}

void EditorScreen::Ask(Question q, const std::string& text) {
  question_ = q;
  question_text_->text = text;
  std::vector<std::string> captions;
  if (q == Question::Leave) captions = {Tr("Leave"), Tr("Keep editing")};
  else if (q == Question::Discard) captions = {Tr("Open"), Tr("Keep editing")};
  else if (q == Question::Replace) captions = {Tr("Replace"), Tr("Cancel")};
  else captions = {Tr("Easy"), Tr("Hard"), Tr("Crazy")};
  // The answers side by side, centred in the panel.
  const float w = 200, gap = 20, panel_mid = question_panel_->x + question_panel_->w / 2;
  // The row of answers is centred on the panel: two answers span 2 * 220 - 20 = 420 units, so with
  // the panel's middle at 130 + 350 = 480 they start at 270, at 270 and 490.
  const float left = panel_mid - (static_cast<float>(captions.size()) * (w + gap) - gap) / 2;
  for (size_t i = 0; i < answers_.size(); ++i) {
    answers_[i]->visible = i < captions.size();
    if (i >= captions.size()) continue;
    answers_[i]->x = answer_captions_[i]->x = left + static_cast<float>(i) * (w + gap);
    answer_captions_[i]->text = captions[i];
  }
  // The difficulty question starts on the game's current difficulty, the others on yes.
  chosen_answer_ = q == Question::Difficulty ? g_.st.Difficulty % 3 : 0;
  ShowChosenAnswer();
  question_panel_->visible = true;
  form.SetFocus(question_panel_);
  form.dirty = true;
}

void EditorScreen::ShowChosenAnswer() {
  // The answer Enter gives wears the focus frame's orange.
  for (size_t i = 0; i < answers_.size(); ++i) {
    const bool chosen = static_cast<int>(i) == chosen_answer_;
    answers_[i]->stroke = chosen ? kOrange : 0xFF5A78B8;
    answers_[i]->stroke_width = chosen ? 4.0f : 2.0f;
  }
  form.dirty = true;
}

void EditorScreen::Answer(int answer) {
  const Question q = question_;
  // The question is cleared before acting, so an Ask made below can open the next one.
  question_ = Question::None;
  question_panel_->visible = false;
  form.SetFocus(field_);
  Changed();
  if (q == Question::Difficulty) {
    // Only 0, 1 and 2 start a test play, on the file the draft was saved to.
    if (answer < 0 || answer > 2 || !on_test_play) return;
    on_test_play(UserLevelPath(g_.DataDir, draft_.Name()), answer);
    return;
  }
  const bool test_next = test_after_save_;
  test_after_save_ = false;
  // Every answer other than 0, including -1 from Esc, counts as no.
  if (answer != 0) {
    if (q == Question::Replace) Say(Tr("Not saved."), false);
    return;
  }
  if (q == Question::Leave) {
    g_.shell->ShowStartForm();
    return;
  }
  if (q == Question::Discard) {
    ShowLevelList();
    return;
  }
  // A yes to the replace question saves over the other level's file.
  Saved(SaveDraft(draft_, g_.DataDir, true));
  // After a replace asked for by Test, the difficulty comes next once the save has gone through.
  if (test_next && !draft_.Changed()) Ask(Question::Difficulty, Tr("Test the level on which difficulty?"));
}

bool EditorScreen::CellAt(float x, float y, int& col, int& row) const {
  // Negative coordinates are refused first because the cast truncates toward zero: -10 / 26 would
  // land in column 0.
  if (x < 0 || y < 0) return false;
  col = static_cast<int>(x / kCell);
  row = static_cast<int>(y / kCell);
  return LevelDraft::Inside(col, row);
}

int EditorScreen::PaletteAt(float x, float y) const {
  if (x < 0 || y < 0) return -1;
  // At x 70 and y 130 this is column 1 (70 / 58) and row 2 (130 / 60), entry 5; the cell count
  // check refuses the panel's border beyond the last cell.
  const int col = static_cast<int>(x / kPaletteCellW), row = static_cast<int>(y / kPaletteCellH);
  if (col >= kPaletteColumns || row >= kPaletteRows) return -1;
  return row * kPaletteColumns + col;
}

void EditorScreen::PaintFigure(Canvas& c, const DraftFigure& f, const RectF& box, float alpha) const {
  const int n = FigureNumber(f);
  // The first frame of the figure's picture is drawn into the box; a frame size of at least 1
  // keeps the source rectangle from being empty, and a missing picture shows as a grey square.
  const Bitmap* picture = g_.figures.Figure(n);
  if (picture && !picture->Empty()) {
    const float fw = static_cast<float>(std::max(1, g_.figures.FrameWidth(n)));
    const float fh = static_cast<float>(std::max(1, g_.figures.FrameHeight(n)));
    c.DrawBitmap(*picture, RectF{0, 0, fw, fh}, box, alpha);
  } else {
    c.FillRect(box, 0xFF808080, alpha);
  }
  if (f.IsMonster()) {
    const DifficultyTag tag = TagOf(f);
    // s scales the tag with the box, so a tag of 11 units at the field's cell size stays in
    // proportion at the palette's icon size.
    const float s = box.Width() / kCell;
    const RectF t{box.right - 11 * s, box.top, box.right, box.top + 11 * s};
    DrawNumberTag(c, t, tag.text, tag.colour, tag.colour, 2 * s, 9 * s, 0xFFFFFFFF);
  }
}

void EditorScreen::PaintField(Canvas& c, const RectF& r) const {
  // s turns layout units into the panel's drawn size, and the grid lines are at least one pixel
  // wide.
  const float s = r.Width() / kFieldW;
  const float cell = kCell * s;
  auto box = [&](int col, int row) {
    return RectF{r.left + col * cell, r.top + row * cell, r.left + (col + 1) * cell, r.top + (row + 1) * cell};
  };
  // The grid, faint, so the player sees where a figure will snap.
  for (int col = 1; col < LevelDraft::Columns; ++col)
    c.FillRect(RectF{r.left + col * cell, r.top, r.left + col * cell + std::max(1.0f, s), r.bottom}, 0xFF1C2440, 1.0f);
  for (int row = 1; row < LevelDraft::Rows; ++row)
    c.FillRect(RectF{r.left, r.top + row * cell, r.right, r.top + row * cell + std::max(1.0f, s)}, 0xFF1C2440, 1.0f);
  for (int row = 0; row < LevelDraft::Rows; ++row)
    for (int col = 0; col < LevelDraft::Columns; ++col) {
      const DraftFigure& f = draft_.At(col, row);
      if (f.Empty()) continue;
      // A lifted figure stays faint on its own cell while its image follows the cursor at 0.8.
      const bool lifted = moving_ && col == move_col_ && row == move_row_;
      PaintFigure(c, f, box(col, row), lifted ? 0.35f : 1.0f);
    }
  if (moving_) PaintFigure(c, draft_.At(move_col_, move_row_), box(cursor_col_, cursor_row_), 0.8f);
  // The field's cursor frame is hidden while the keys steer the palette.
  if (!in_palette_) c.StrokeRoundRect(box(cursor_col_, cursor_row_), 3 * s, 3 * s, kOrange, 1.0f);
}

void EditorScreen::PaintPalette(Canvas& c, const RectF& r) const {
  const float s = r.Width() / kPaletteW;
  for (int i = 0; i < kPaletteSize; ++i) {
    const float x = r.left + (i % kPaletteColumns) * kPaletteCellW * s;
    const float y = r.top + static_cast<float>(i / kPaletteColumns) * kPaletteCellH * s;
    const RectF cellbox{x, y, x + kPaletteCellW * s, y + kPaletteCellH * s};
    if (i == chosen_) c.FillRoundRect(cellbox, 6 * s, 0xFF3A5FA8, 0xFF2A4A8A, 1.0f);
    const float icon = 40 * s;
    const RectF pic{(cellbox.left + cellbox.right - icon) / 2, (cellbox.top + cellbox.bottom - icon) / 2,
                    (cellbox.left + cellbox.right + icon) / 2, (cellbox.top + cellbox.bottom + icon) / 2};
    PaintFigure(c, Palette()[static_cast<size_t>(i)], pic, 1.0f);
    // The chosen entry wears an orange, wider frame while the keys are in the palette, a yellow
    // one otherwise.
    if (i == chosen_) c.StrokeRoundRect(cellbox, 6 * s, (in_palette_ ? 4 : 2) * s, in_palette_ ? kOrange : kYellow, 1.0f);
  }
}

}  // namespace kirpo
