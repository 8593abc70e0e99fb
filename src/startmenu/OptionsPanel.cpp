/*
 * Builds the options panel's widgets into a form and reacts to them: a grid with one row per
 * action, holding two key cells and two pad cells, and below it the volume, hints and reset
 * buttons plus a message line. Choosing a cell goes through StartTaking, which records the waiting
 * row and column and sets the bindings' taking_input flag. The next key then reaches Take through
 * the cell's handler, or the next pad button reaches PadButtonPressed. Both end in EndTaking,
 * which clears that state, and Refresh rewrites every caption from the bindings and settings. Each
 * successful change is saved at once, and Move carries arrow keys across the grid and the buttons
 * below it.
 */
#include "startmenu/OptionsPanel.h"

#include <algorithm>

#include "common/Consts.h"
#include "common/Tr.h"
#include "game/Game.h"

namespace kirpo {

namespace {

constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kMediumBlue = 0xFF0000CD;
constexpr uint32_t kGrey = 0xFFB0B0B0;
// MenuButtonLook compares against these exact values to decide whether hovering may change a
// button's colours.
constexpr uint32_t kFill = 0xFFF4F7FF, kFillBottom = 0xFFC4D2F0, kLitFill = 0xFFFFFFFF, kLitBottom = 0xFFDCE6FF;
// A cell waiting for its key.
constexpr uint32_t kTakingFill = 0xFFFFF4B0, kTakingBottom = 0xFFFFD860;

// The grid in the 640 x 480 layout: a label column, then two key and two pad columns.
constexpr float kLabelX = 20, kLabelW = 176;
// Each pair of columns leaves a 6-unit gap: 200 + 104 = 304 before 310, and 432 + 90 = 522 before
// 528.
constexpr float kColumnX[OptionsPanel::kColumns] = {200, 310, 432, 528};
constexpr float kColumnW[OptionsPanel::kColumns] = {104, 104, 90, 90};
constexpr float kRowTop = 100, kRowH = 30, kCellH = 27;
// With N actions this is 100 + 30 N + 8, just under the last grid row.
constexpr float kExtraTop = kRowTop + kActionCount * kRowH + 8;  // volume, hints and reset below the grid

// Only the first "%1" is replaced; a pattern without one comes back unchanged.
std::string Fill(const char* pattern, const std::string& one) {
  std::string out = pattern;
  const size_t at = out.find("%1");
  if (at != std::string::npos) out.replace(at, 2, one);
  return out;
}

}  // namespace

void MenuButtonLook(Widget& b) {
  b.fill = kFill;
  b.fill_bottom = kFillBottom;
  b.stroke = 0xFF5A78B8;
  b.stroke_width = 2;
  b.hit_test = true;
  b.focusable = true;
  b.focus_frame = true;
  // Only a button in its own colours lights up: one waiting for a key keeps its yellow.
  b.on_mouse_enter = [&b] {
    if (b.fill == kFill) b.fill = kLitFill, b.fill_bottom = kLitBottom;
  };
  b.on_mouse_leave = [&b] {
    if (b.fill == kLitFill) b.fill = kFill, b.fill_bottom = kFillBottom;
  };
}

Widget& OptionsPanel::Button(const std::string& name, float x, float y, float w, float h, float font) {
  // The caption is a child label named name + "Text"; Refresh and the reset caption find it by
  // that name, so both names must stay in step.
  Widget& b = form_.AddPanel(name, x, y, w, h, kFill, 8);
  MenuButtonLook(b);
  b.parent = panel_;
  Widget& text = form_.AddLabel(name + "Text", x, y, w, h, "", font, kMediumBlue, TextAlign::Center);
  text.valign = TextAlign::Center;
  text.parent = &b;
  text.hit_test = false;
  return b;
}

OptionsPanel::OptionsPanel(Form& form, Game& g, Widget* panel) : form_(form), g_(g), panel_(panel) {
  auto header = [&](const std::string& name, float x, float w, const char* text) {
    Widget& h = form_.AddLabel(name, x, kRowTop - 24, w, 20, text, 16, kGrey, TextAlign::Center);
    h.parent = panel_;
  };
  // The header spans both key columns: from 200 to 310 + 104, a width of 214.
  header("OptionsKeysHeader", kColumnX[0], kColumnX[1] + kColumnW[1] - kColumnX[0], Tr("Keys"));
  header("OptionsPadHeader", kColumnX[2], kColumnX[3] + kColumnW[3] - kColumnX[2], Tr("Pad"));

  for (int row = 0; row < kActionCount; ++row) {
    const float y = kRowTop + float(row) * kRowH;
    // The row number doubles as the Action value, so the rows follow the Action enumeration from
    // 0.
    const Action action = static_cast<Action>(row);
    Widget& label = form_.AddLabel("OptionsAction" + std::to_string(row), kLabelX, y, kLabelW, kCellH,
                                   Tr(Bindings::ActionLabel(action)), 18, kYellow, TextAlign::Leading);
    label.valign = TextAlign::Center;
    label.parent = panel_;
    for (int column = 0; column < kColumns; ++column) {
      Widget& cell = Button("OptionsCell" + std::to_string(row) + std::to_string(column), kColumnX[column], y,
                            kColumnW[column], kCellH, 16);
      // Columns 0 and 1 are key slots 0 and 1; columns 2 and 3 are pad slots 0 and 1, which is why
      // pad calls subtract 2.
      cells_[static_cast<size_t>(row)][static_cast<size_t>(column)] = &cell;
      cell.hint = column < 2 ? Tr("Click, then press a key") : Tr("Click, then press a button on the pad");
      cell.on_click = [this, row, column] {
        // A second click on the cell that is already waiting empties it; a click on any other cell
        // makes that cell the waiting one.
        if (taking_row_ == row && taking_column_ == column) Clear(row, column);
        else StartTaking(row, column);
      };
      // While anything is waiting, every key is swallowed here and goes to Take with this cell's
      // own row and column; StartTaking moves the focus to the waiting cell so that the two match.
      cell.on_key_down = [this, row, column, &cell](int vk, bool repeat) {
        if (Taking()) {
          // The key that chose the cell, held, repeats: it is not the one to bind.
          if (!repeat) Take(row, column, vk);
          return true;
        }
        if (vk == VK_RETURN || vk == VK_SPACE) {
          StartTaking(row, column);
          return true;
        }
        // Move returns false for anything but the arrows, so those keys are passed on to the form.
        return Move(&cell, vk);
      };
    }
  }

  volume_ = &Button("OptionsVolume", kColumnX[0], kExtraTop, kColumnX[1] + kColumnW[1] - kColumnX[0], kCellH, 16);
  volume_->hint = Tr("Left and right change the volume");
  // The left half turns it down, the right half up.
  volume_->on_mouse_down = [this](float x, float) { StepVolume(x < volume_->w / 2 ? -1 : 1); };
  volume_->on_key_down = [this](int vk, bool) {
    if (vk == VK_LEFT || vk == VK_RIGHT) StepVolume(vk == VK_LEFT ? -1 : 1);
    else if (vk == VK_RETURN || vk == VK_SPACE) StepVolume(volume_percent_ >= 100 ? -100 / kVolumeStep : 1);
    else return Move(volume_, vk);
    return true;
  };
  hints_ = &Button("OptionsHints", kColumnX[0], kExtraTop + kRowH, kColumnX[1] + kColumnW[1] - kColumnX[0], kCellH, 16);
  hints_->on_click = [this] { ToggleHints(); };
  hints_->on_key_down = [this](int vk, bool) {
    if (vk == VK_RETURN || vk == VK_SPACE) ToggleHints();
    else return Move(hints_, vk);
    return true;
  };
  // Each tuple gives a label's name, its row top and its text, for the two rows below the grid.
  for (auto [name, y, text] : {std::tuple{"OptionsVolumeLabel", kExtraTop, Tr("Effects volume")},
                               std::tuple{"OptionsHintsLabel", kExtraTop + kRowH, Tr("Show hints")}}) {
    Widget& l = form_.AddLabel(name, kLabelX, y, kLabelW, kCellH, text, 18, kYellow, TextAlign::Leading);
    l.valign = TextAlign::Center;
    l.parent = panel_;
  }
  // The reset button covers both pad columns and both rows below the grid: it is kRowH + kCellH =
  // 57 high.
  reset_ = &Button("OptionsReset", kColumnX[2], kExtraTop, kColumnX[3] + kColumnW[3] - kColumnX[2], kRowH + kCellH, 18);
  form_.Get("OptionsResetText").text = Tr("Reset to defaults");
  reset_->on_click = [this] { Reset(); };
  reset_->on_key_down = [this](int vk, bool) {
    if (vk == VK_RETURN || vk == VK_SPACE) Reset();
    else return Move(reset_, vk);
    return true;
  };

  // The message line sits under the two extra rows and spans almost the whole 640-wide layout.
  message_ = &form_.AddLabel("OptionsMessage", 10, kExtraTop + 2 * kRowH + 2, 620, 22, "", 16, 0xFFFFFFFF,
                             TextAlign::Center);
  message_->valign = TextAlign::Center;
  message_->parent = panel_;
}

// Any waiting is cancelled first so the bindings' flag is not left set, and the volume is read
// again from the settings rather than kept from the last visit.
void OptionsPanel::Open() {
  CancelTaking();
  volume_percent_ = EffectsVolume(g_.settings);
  message_->text.clear();
  Refresh();
  Focus(Cell(0, 0));
}

void OptionsPanel::Refresh() {
  // A stored code of 0 means an empty slot and is shown as "-"; the waiting cell shows "..."
  // whatever it holds.
  for (int row = 0; row < kActionCount; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const Action a = static_cast<Action>(row);
      const int code = column < 2 ? g_.bindings.Keys(a)[static_cast<size_t>(column)]
                                  : g_.bindings.Pads(a)[static_cast<size_t>(column - 2)];
      const bool taking = taking_row_ == row && taking_column_ == column;
      Widget* cell = Cell(row, column);
      std::string text = code == 0 ? "-" : column < 2 ? KeyName(code) : PadButtonName(static_cast<PadButton>(code));
      if (taking) text = "...";
      form_.Get(cell->name + "Text").text = text;
      // A cell gets back its plain colours only when it had the waiting colours, so a cell lit by
      // the pointer stays lit.
      if (taking) cell->fill = kTakingFill, cell->fill_bottom = kTakingBottom;
      else if (cell->fill == kTakingFill) cell->fill = kFill, cell->fill_bottom = kFillBottom;
    }
  form_.Get("OptionsVolumeText").text =
      "<  " + (volume_percent_ == 0 ? std::string(Tr("Off")) : std::to_string(volume_percent_) + " %") + "  >";
  form_.Get("OptionsHintsText").text = g_.st.ShowHints ? Tr("On") : Tr("Off");
  // Setting dirty tells the form the panel must be repainted.
  form_.dirty = true;
}

void OptionsPanel::Focus(Widget* w) {
  if (w) form_.SetFocus(w);
}

bool OptionsPanel::Move(Widget* from, int vk) {
  if (vk != VK_UP && vk != VK_DOWN && vk != VK_LEFT && vk != VK_RIGHT) return false;
  // The grid's rows, the two below it taking the key columns (volume, hints) and the pad columns (reset).
  constexpr int kRows = kActionCount + 2;
  // Below the grid, row kActionCount maps to volume and the next row to hints in columns 0 and 1,
  // and both rows map to reset in columns 2 and 3.
  auto at = [this](int row, int column) -> Widget* {
    if (row < kActionCount) return Cell(row, column);
    if (column >= 2) return reset_;
    return row == kActionCount ? volume_ : hints_;
  };
  int row = -1, column = -1;
  // A widget that spans several places is found at its first one: volume at (kActionCount, 0) and
  // reset at (kActionCount, 2).
  for (int r = 0; r < kRows && row < 0; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (at(r, c) == from) {
        row = r, column = c;
        break;
      }
  if (row < 0) return false;
  const int dr = (vk == VK_DOWN) - (vk == VK_UP), dc = (vk == VK_RIGHT) - (vk == VK_LEFT);
  // Past the widgets that span several places of the grid; the edges wrap round as the menu's buttons do.
  for (int step = 0; step < kRows * kColumns; ++step) {
    row = (row + dr + kRows) % kRows;
    column = (column + dc + kColumns) % kColumns;
    if (at(row, column) != from) {
      Focus(at(row, column));
      return true;
    }
  }
  // The arrow counts as handled even if no other widget was found.
  return true;
}

void OptionsPanel::StartTaking(int row, int column) {
  taking_row_ = row, taking_column_ = column;
  // EndTaking clears this flag again, and every way out of waiting goes through it.
  g_.bindings.taking_input = true;
  const std::string action = Tr(Bindings::ActionLabel(static_cast<Action>(row)));
  message_->text = column < 2 ? Fill(Tr("Press a key for \"%1\". Esc cancels, Backspace empties."), action)
                              : Fill(Tr("Press a pad button for \"%1\". Back or Esc cancels, Backspace empties."),
                                     action);
  // The focus moves to the waiting cell, so keys arrive at its handler.
  Focus(Cell(row, column));
  Refresh();
}

void OptionsPanel::EndTaking(const std::string& message) {
  taking_row_ = taking_column_ = -1;
  g_.bindings.taking_input = false;
  message_->text = message;
  Refresh();
}

void OptionsPanel::CancelTaking() {
  if (!Taking()) return;
  EndTaking({});
}

void OptionsPanel::Take(int row, int column, int vk) {
  // Esc ends the wait without a change, and Backspace empties the slot through Clear.
  if (vk == VK_ESCAPE) return EndTaking({});
  if (vk == VK_BACK) return Clear(row, column);
  // A pad cell ignores other keys and keeps waiting.
  if (column >= 2) return;  // waits for the pad
  // BindKey returns a refusal text; an empty text means it was bound, and only then is anything
  // saved. Either way the text becomes the message.
  const std::string why = g_.bindings.BindKey(static_cast<Action>(row), column, vk);
  if (why.empty()) Save();
  EndTaking(why);
}

void OptionsPanel::PadButtonPressed(PadButton b) {
  if (!Taking()) return;
  if (b == PadButton::Back) return EndTaking({});
  // Back cancels either kind of cell; any other pad button is ignored by a key cell, which keeps
  // waiting.
  if (taking_column_ < 2) return;  // waits for a key
  const std::string why = g_.bindings.BindPad(static_cast<Action>(taking_row_), taking_column_ - 2, b);
  if (why.empty()) Save();
  EndTaking(why);
}

void OptionsPanel::Clear(int row, int column) {
  const Action a = static_cast<Action>(row);
  if (column < 2) g_.bindings.ClearKey(a, column);
  else g_.bindings.ClearPad(a, column - 2);
  // Clear saves and ends the wait even when it is reached from a click on a cell that was not
  // waiting.
  Save();
  EndTaking({});
}

void OptionsPanel::StepVolume(int steps) {
  // The current value is rounded to the nearest step before stepping: 47 becomes (52 / 10) * 10 =
  // 50, then 60 for +1 or 40 for -1, always held within 0 to 100.
  volume_percent_ = std::clamp((volume_percent_ + kVolumeStep / 2) / kVolumeStep * kVolumeStep + steps * kVolumeStep,
                               0, 100);
  // The new value is written to the ini and passed to the shell at once.
  g_.settings.WriteIni("EffectsVolume", std::to_string(volume_percent_));
  g_.shell->SetEffectsVolume(volume_percent_, true);
  message_->text.clear();
  Refresh();
}

void OptionsPanel::ToggleHints() {
  g_.st.ShowHints = !g_.st.ShowHints;
  g_.settings.WriteIni("ShowHints", g_.st.ShowHints ? "1" : "0");
  message_->text.clear();
  Refresh();
}

void OptionsPanel::Reset() {
  CancelTaking();
  g_.bindings.ResetToDefaults();
  Save();
  volume_percent_ = 100;
  g_.st.ShowHints = true;
  // Both defaults are written in a single call, after the bindings are reset and saved.
  g_.settings.WriteIni({{"EffectsVolume", "100"}, {"ShowHints", "1"}});
  g_.shell->SetEffectsVolume(volume_percent_, false);
  message_->text = Tr("The defaults are back.");
  Refresh();
}

void OptionsPanel::Save() { g_.bindings.Save(g_.settings); }

}  // namespace kirpo
