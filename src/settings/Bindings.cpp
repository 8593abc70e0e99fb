/*
 * Keeps which keys and pad buttons trigger each action and turns the player's input into the codes
 * the game and menus expect. kActions gives each action its kirpo.ini name, label, game code and
 * default keys and pads. Bindings holds two slots per action in keys_ and pads_, with 0 for an
 * empty slot. BindKey and BindPad check with Refusal, then store with Put. Owner looks up which
 * action holds a code. Load parses each ini line with ParsePair in action order and fills failed
 * lines from the defaults afterwards. Save writes the same "Name,Name" form back.
 */
#include "settings/Bindings.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>
#include <vector>

#include "common/Consts.h"
#include "common/Tr.h"
#include "settings/Settings.h"

namespace kirpo {

namespace {

struct ActionInfo {
  const char* name;  // the kirpo.ini keys are "Key" and "Pad" with this
  const char* label;
  int code;
  Bindings::Pair keys;
  Bindings::Pair pads;
};

constexpr int P(PadButton b) { return static_cast<int>(b); }

// The keys and pad buttons the game has always had.
const ActionInfo kActions[kActionCount] = {
    {"WalkUp", N_("Walk up"), VK_UP, {VK_UP, 0}, {P(PadButton::DpadUp), 0}},
    {"WalkDown", N_("Walk down"), VK_DOWN, {VK_DOWN, 0}, {P(PadButton::DpadDown), 0}},
    {"WalkLeft", N_("Walk left"), VK_LEFT, {VK_LEFT, 0}, {P(PadButton::DpadLeft), 0}},
    {"WalkRight", N_("Walk right"), VK_RIGHT, {VK_RIGHT, 0}, {P(PadButton::DpadRight), 0}},
    {"Throw", N_("Throw"), VK_SPACE, {VK_SPACE, VK_CONTROL}, {P(PadButton::A), 0}},
    {"Pause", N_("Pause"), VK_F5, {VK_F5, 0}, {P(PadButton::Start), 0}},
    {"FullScreen", N_("Full screen"), VK_F11, {VK_F11, 0}, {0, 0}},
    {"Screenshot", N_("Screenshot"), VK_F12, {VK_F12, 0}, {0, 0}},
};

struct KeyNameEntry {
  int vk;
  const char* name;
};
constexpr KeyNameEntry kNamedKeys[] = {
    {VK_BACK, "Backspace"}, {9, "Tab"},       {VK_RETURN, "Enter"},    {16, "Shift"},     {VK_CONTROL, "Ctrl"},
    {18, "Alt"},            {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},   {33, "PageUp"},    {34, "PageDown"},
    {35, "End"},            {36, "Home"},     {VK_LEFT, "Left"},       {VK_UP, "Up"},     {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {45, "Insert"},   {46, "Delete"},          {106, "Keypad*"},  {107, "Keypad+"},
    {109, "Keypad-"},       {110, "Keypad."}, {111, "Keypad/"},        {186, ";"},        {187, "="},
    {188, ","},             {189, "-"},       {190, "."},              {191, "/"},        {192, "`"},
    {219, "["},             {220, "\\"},      {221, "]"},              {222, "'"},
};

constexpr const char* kPadNames[kPadButtonCount] = {"",     "A",    "B",     "X",      "Y",    "LB",  "RB",
                                                    "Back", "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

// Keys the menus need whatever the bindings say: Esc leaves (and cancels taking a key), Enter
// and Backspace confirm and step back, F1 opens the help.
bool KeptForMenus(int vk) { return vk == VK_ESCAPE || vk == VK_RETURN || vk == VK_BACK || vk == VK_F1; }
// The pad's Back steps back in every screen (and cancels taking a button).
bool KeptForMenus(PadButton b) { return b == PadButton::Back; }

// Space, digits and letters: on a typing screen MenuKey leaves these as they are.
bool Types(int vk) { return vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'); }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// "%1 ... %2" with the two names put in: the translation may put them in another order.
std::string Fill(const char* pattern, const std::string& one, const std::string& two) {
  std::string out = pattern;
  // Only the first "%1" and the first "%2" are replaced; a mark missing from the pattern is
  // skipped.
  for (auto [mark, with] : {std::pair<const char*, const std::string*>{"%1", &one}, {"%2", &two}}) {
    const size_t at = out.find(mark);
    if (at != std::string::npos) out.replace(at, 2, *with);
  }
  return out;
}

template <typename Table, typename Code>
std::optional<Action> Owner(const Table& table, Code code) {
  if (code == 0) return std::nullopt;
  for (int a = 0; a < kActionCount; ++a)
    for (int c : table[static_cast<size_t>(a)])
      if (c == code) return static_cast<Action>(a);
  return std::nullopt;
}

// The refusal, or "" when the code may go into the action's slot.
template <typename Table>
std::string Refusal(const Table& table, Action a, int code, const std::string& name, bool kept) {
  // The checks run in this order: no name, then kept for the menus, then held by another action. A
  // code already in the same action is accepted, and Put then moves it.
  if (name.empty()) return Tr("The game cannot use this key.");
  if (kept) return Fill(Tr("%1 is kept for the menus."), name, {});
  const std::optional<Action> owner = Owner(table, code);
  if (owner && *owner != a) return Fill(Tr("%1 is already used for \"%2\"."), name, Tr(Bindings::ActionLabel(*owner)));
  return {};
}

template <typename Table>
void Put(Table& table, Action a, int slot, int code) {
  // The code is cleared from both slots before it is set, so it never sits twice in one pair:
  // rebinding Space to Throw slot 1 turns {Space, Ctrl} into {0, Space}.
  auto& pair = table[static_cast<size_t>(a)];
  for (int& c : pair)
    if (c == code) c = 0;
  pair[static_cast<size_t>(slot)] = code;
}

// A line "Right,D": each name that names a code and is not taken yet; nothing at all when any part is wrong.
template <typename Table, typename Parse>
bool ParsePair(const std::string& value, const Table& taken, int action, Parse parse, Bindings::Pair& out) {
  // out is cleared first, so a rejected line leaves nothing half-filled.
  out = {0, 0};
  if (value.empty() || value.size() > 40) return false;
  size_t start = 0;
  // Parts are split on commas; a third part fails the line. An empty part leaves its slot empty,
  // so ",D" puts D in slot 1, and "," is a line with no keys. A part that names no code, names a
  // code an earlier action in the list already read, or repeats slot 0 fails the whole line.
  for (int slot = 0;; ++slot) {
    const size_t comma = value.find(',', start);
    const std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (slot >= Bindings::kSlots) return false;
    if (!part.empty()) {
      const int code = parse(part);
      if (code == 0) return false;
      const std::optional<Action> owner = Owner(taken, code);
      if (owner && static_cast<int>(*owner) < action) return false;
      if (slot == 1 && out[0] == code) return false;
      out[static_cast<size_t>(slot)] = code;
    }
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

int Bindings::ActionCode(Action a) { return kActions[Index(a)].code; }
const char* Bindings::ActionLabel(Action a) { return kActions[Index(a)].label; }

void Bindings::ResetToDefaults() {
  for (size_t a = 0; a < kActionCount; ++a) {
    keys_[a] = kActions[a].keys;
    pads_[a] = kActions[a].pads;
  }
}

std::string Bindings::BindKey(Action a, int slot, int vk) {
  // A slot outside 0..kSlots-1 gets the same refusal as an unusable key.
  if (slot < 0 || slot >= kSlots) return Tr("The game cannot use this key.");
  std::string why = Refusal(keys_, a, vk, KeyName(vk), KeptForMenus(vk));
  if (why.empty()) Put(keys_, a, slot, vk);
  return why;
}

std::string Bindings::BindPad(Action a, int slot, PadButton b) {
  // PadButton::None is refused, since its code is 0, the empty slot.
  if (slot < 0 || slot >= kSlots || b == PadButton::None) return Tr("The game cannot use this key.");
  std::string why = Refusal(pads_, a, P(b), PadButtonName(b), KeptForMenus(b));
  if (why.empty()) Put(pads_, a, slot, P(b));
  return why;
}

void Bindings::ClearKey(Action a, int slot) {
  if (slot >= 0 && slot < kSlots) keys_[Index(a)][static_cast<size_t>(slot)] = 0;
}

void Bindings::ClearPad(Action a, int slot) {
  if (slot >= 0 && slot < kSlots) pads_[Index(a)][static_cast<size_t>(slot)] = 0;
}

std::optional<Action> Bindings::ActionOfKey(int vk) const { return Owner(keys_, vk); }
std::optional<Action> Bindings::ActionOfPad(PadButton b) const { return Owner(pads_, P(b)); }

// The defaults set here are all overwritten below; keys and pads are first gathered in local
// tables, with {-1, -1} marking a line that was missing or wrong.
void Bindings::Load(const Settings& s) {
  ResetToDefaults();
  // Read in the actions' order; what a hand-edited file gives twice stays with the first action.
  std::array<Pair, kActionCount> keys{}, pads{};
  for (int a = 0; a < kActionCount; ++a) {
    const ActionInfo& info = kActions[a];
    const auto key_of = [](const std::string& n) {
      const int vk = KeyFromName(n);
      // A menu key reads as 0, which makes ParsePair reject the whole line.
      return KeptForMenus(vk) ? 0 : vk;
    };
    const auto pad_of = [](const std::string& n) {
      const PadButton b = PadButtonFromName(n);
      return KeptForMenus(b) ? 0 : P(b);
    };
    Pair pair;
    keys[static_cast<size_t>(a)] = ParsePair(s.ReadIni(std::string("Key") + info.name), keys, a, key_of, pair)
                                       ? pair
                                       : Pair{-1, -1};
    pads[static_cast<size_t>(a)] = ParsePair(s.ReadIni(std::string("Pad") + info.name), pads, a, pad_of, pair)
                                       ? pair
                                       : Pair{-1, -1};
  }
  // The defaults of the actions whose line was missing or wrong, less what the file gave to others.
  for (auto [table, read, defaults] : {std::tuple{&keys_, &keys, true}, std::tuple{&pads_, &pads, false}}) {
    for (size_t a = 0; a < kActionCount; ++a) {
      // Failed lines are filled in action order, dropping any default already taken. Suppose the
      // Throw line is missing and the file gives "KeyPause=Space": Throw reads as {-1, -1}, Pause
      // takes Space, and Throw falls back to {0, Ctrl}.
      if ((*read)[a][0] != -1) continue;
      Pair fallback = defaults ? kActions[a].keys : kActions[a].pads;
      (*read)[a] = {0, 0};
      for (int& c : fallback)
        if (Owner(*read, c)) c = 0;
      (*read)[a] = fallback;
    }
    *table = *read;
  }
}

bool Bindings::Save(const Settings& s) const {
  std::vector<std::pair<std::string, std::string>> lines;
  for (size_t a = 0; a < kActionCount; ++a) {
    // Both slots are always written with a comma between them, so an action with no keys saves as
    // "," and loads back empty rather than as its defaults.
    auto join = [](const Pair& p, auto name) {
      std::string out;
      for (size_t i = 0; i < p.size(); ++i) {
        if (i) out += ",";
        if (p[i]) out += name(p[i]);
      }
      return out;
    };
    lines.emplace_back(std::string("Key") + kActions[a].name, join(keys_[a], [](int vk) { return KeyName(vk); }));
    lines.emplace_back(std::string("Pad") + kActions[a].name,
                       join(pads_[a], [](int b) { return std::string(PadButtonName(static_cast<PadButton>(b))); }));
  }
  return s.WriteIni(lines);
}

std::array<uint8_t, 256> Bindings::ActionState(const std::array<uint8_t, 256>& keys) const {
  // Each action's own code and default keys are cleared first, so a default key no longer bound
  // reads as up. Keys bound to nothing keep their state from the copy.
  std::array<uint8_t, 256> out = keys;
  for (const ActionInfo& info : kActions) {
    out[static_cast<size_t>(info.code)] = 0;
    for (int vk : info.keys)
      if (vk) out[static_cast<size_t>(vk)] = 0;
  }
  for (size_t a = 0; a < kActionCount; ++a)
    for (int vk : keys_[a]) {
      // Only slots holding a code from 1 to 255 whose key has the down bit 0x80 set are counted;
      // the action's code gets that bit.
      if (vk <= 0 || vk > 255 || !(keys[static_cast<size_t>(vk)] & 0x80)) continue;
      // Ctrl throws also where Space does not (the attract mode), as it always has.
      const bool own = vk == VK_CONTROL && a == Index(Action::Throw);
      out[static_cast<size_t>(own ? vk : kActions[a].code)] |= 0x80;
    }
  return out;
}

int Bindings::MenuKey(int vk, bool typing) const {
  // A letter bound to walking still types on a name screen.
  if (typing && Types(vk)) return vk;
  const std::optional<Action> a = ActionOfKey(vk);
  if (!a) return vk;
  switch (*a) {
    case Action::WalkUp:
    case Action::WalkDown:
    case Action::WalkLeft:
    case Action::WalkRight: return ActionCode(*a);
    // Ctrl bound to Throw stays Ctrl, matching ActionState; any other throw key reads as Space.
    case Action::Throw: return vk == VK_CONTROL ? vk : VK_SPACE;
    default: return vk;
  }
}

int EffectsVolume(const Settings& s) {
  // A missing or unparsable value gives the fallback 100, and so does a value outside 0..100.
  const int v = s.ReadInt("EffectsVolume", 100);
  return v >= 0 && v <= 100 ? v : 100;
}

std::string KeyName(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
  // F keys are counted up from VK_F1: VK_F1 + 9 gives "F10".
  if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
  // Codes 96 to 105 are the keypad digits: 99 gives "Keypad3".
  if (vk >= 96 && vk <= 105) return "Keypad" + std::to_string(vk - 96);
  for (const KeyNameEntry& k : kNamedKeys)
    if (k.vk == vk) return k.name;
  return {};
}

int KeyFromName(const std::string& name) {
  // Every name KeyName gives fits in twelve characters, so a longer name is refused without the
  // scan.
  if (name.empty() || name.size() > 12) return 0;
  // Tries every code's name, ignoring case; the lowest code with a matching name wins.
  for (int vk = 1; vk < 256; ++vk) {
    const std::string n = KeyName(vk);
    if (!n.empty() && Lower(n) == Lower(name)) return vk;
  }
  return 0;
}

const char* PadButtonName(PadButton b) {
  const int i = P(b);
  // A value outside the table gives an empty name.
  return i >= 0 && i < kPadButtonCount ? kPadNames[i] : "";
}

PadButton PadButtonFromName(const std::string& name) {
  // The search starts at 1, so no name matches None; None is returned only when nothing matches.
  for (int i = 1; i < kPadButtonCount; ++i)
    if (Lower(kPadNames[i]) == Lower(name)) return static_cast<PadButton>(i);
  return PadButton::None;
}

}  // namespace kirpo
