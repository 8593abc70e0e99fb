#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kirpo {

class Settings;

// What the player can do with a key or a pad button.
enum class Action { WalkUp, WalkDown, WalkLeft, WalkRight, Throw, Pause, FullScreen, Screenshot };
constexpr int kActionCount = 8;

// The buttons of a game controller that can be bound, in SDL's standard layout.
enum class PadButton { None, A, B, X, Y, LeftShoulder, RightShoulder, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };
constexpr int kPadButtonCount = 13;

// Which keys and pad buttons do what: up to two of each per action. The rest of the game reads
// the actions' own codes (the arrows, Space, F5, F12 ...): the keyboard state is turned into them
// once per frame, so the game rules, the demo recorder and the replays never see the player's keys.
class Bindings {
 public:
  static constexpr int kSlots = 2;
  using Pair = std::array<int, kSlots>;  // a virtual-key code or a PadButton; 0 is an empty slot

  Bindings() { ResetToDefaults(); }
  void ResetToDefaults();

  const Pair& Keys(Action a) const { return keys_[Index(a)]; }
  const Pair& Pads(Action a) const { return pads_[Index(a)]; }
  // Puts the key into the slot, or says why not ("" when bound): a key kept for the menus, one
  // the game cannot tell apart, or one that already does something else. The same key again in
  // the same action moves it to this slot.
  std::string BindKey(Action a, int slot, int vk);
  std::string BindPad(Action a, int slot, PadButton b);
  void ClearKey(Action a, int slot);
  void ClearPad(Action a, int slot);
  std::optional<Action> ActionOfKey(int vk) const;
  std::optional<Action> ActionOfPad(PadButton b) const;

  // kirpo.ini: one line per action for the keys ("KeyWalkRight=Right,D") and one for the pad
  // ("PadThrow=A"). A value that names no key, or a key another action already has, leaves that
  // action with its default keys (less any another action has taken).
  void Load(const Settings& s);
  bool Save(const Settings& s) const;

  // The keyboard as the game reads it: each action's own code is down while one of its keys is;
  // a key bound to nothing reads as itself, and an action's own code that is no longer bound to it
  // reads as up.
  std::array<uint8_t, 256> ActionState(const std::array<uint8_t, 256>& keys) const;
  // The key a menu sees: a key bound to walking moves as the matching arrow, one bound to throwing
  // presses as Space. On a screen that takes typed text a key that types (letters, digits) stays itself.
  int MenuKey(int vk, bool typing) const;

  // Set while the options wait for a key or button to bind: the keys reach them as they are, and
  // act on nothing else.
  bool taking_input = false;

  // The code an action's keys read as in the game.
  static int ActionCode(Action a);
  static const char* ActionLabel(Action a);  // English; shown through Tr()

 private:
  static size_t Index(Action a) { return static_cast<size_t>(a); }
  std::array<Pair, kActionCount> keys_{};
  std::array<Pair, kActionCount> pads_{};
};

// The effects' loudness in kirpo.ini ("EffectsVolume", 0 to 100; anything else means 100).
int EffectsVolume(const Settings& s);

// A key's name, as kirpo.ini stores it and the options show it ("" for a key the game has no name for).
std::string KeyName(int vk);
// The key of a name (ignoring case), 0 when there is none.
int KeyFromName(const std::string& name);
const char* PadButtonName(PadButton b);
PadButton PadButtonFromName(const std::string& name);

}  // namespace kirpo
