#pragma once
#include <array>
#include <string>

#include "platform/Form.h"
#include "settings/Bindings.h"

namespace kirpo {

struct Game;

// The start menu's buttons: a light gradient in a blue outline, lighter under the pointer, framed
// in orange while it has the focus.
void MenuButtonLook(Widget& b);

// The options of the start menu: every action's two keys and two pad buttons, the effects' volume,
// the hints, and the way back to the defaults. Everything is kept in kirpo.ini as it changes.
// A binding cell is chosen (Enter, Space, the pad's A or a click) and then takes the next key or
// pad button pressed; Esc (or the pad's Back) cancels, Backspace (or a second click) empties it.
class OptionsPanel {
 public:
  static constexpr int kColumns = 4;  // two keys, two pad buttons
  static constexpr int kVolumeStep = 10;

  // Builds its widgets into form, inside panel (the start menu's 640 x 480 layout).
  OptionsPanel(Form& form, Game& g, Widget* panel);

  // Shown: the cells as the bindings are now, the focus on the first.
  void Open();
  // Waiting for a key or button; on_key_down of the cells takes everything meanwhile.
  bool Taking() const { return taking_row_ >= 0; }
  void CancelTaking();
  // A pad button pressed while waiting for one.
  void PadButtonPressed(PadButton b);
  // The message line under the options (a refusal, what to press).
  const std::string& Message() const { return message_->text; }

  Widget* Cell(int row, int column) const { return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
  Widget* VolumeCell() const { return volume_; }
  Widget* HintsCell() const { return hints_; }
  Widget* ResetButton() const { return reset_; }

 private:
  Widget& Button(const std::string& name, float x, float y, float w, float h, float font);
  void Refresh();
  void StartTaking(int row, int column);
  void EndTaking(const std::string& message);
  void Take(int row, int column, int vk);
  void Clear(int row, int column);
  void StepVolume(int steps);
  void ToggleHints();
  void Reset();
  void Save();
  // Up, down, left and right from a widget of the grid; nullptr at its edge.
  bool Move(Widget* from, int vk);
  void Focus(Widget* w);

  Form& form_;
  Game& g_;
  Widget* panel_;
  std::array<std::array<Widget*, kColumns>, kActionCount> cells_{};
  Widget *volume_ = nullptr, *hints_ = nullptr, *reset_ = nullptr, *message_ = nullptr;
  int volume_percent_ = 100;
  int taking_row_ = -1, taking_column_ = -1;
};

}  // namespace kirpo
