/*
 * Tests the mapping between physical keys or pad buttons and the game's actions. A Bindings object
 * starts on its defaults, takes new keys through BindKey, BindPad and ClearKey, and turns a
 * 256-entry held-key array into the state the game reads through ActionState, or a single key into
 * what menus see through MenuKey. Save and Load carry the bindings through a Settings file. Each
 * case list runs in order against one object, so later cases see what earlier ones changed.
 */
#include "settings/Bindings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/Consts.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

namespace kirpo {
namespace {

struct BindingsTest : ::testing::Test {
  test::TempDir dir;
  // The Settings object and the test's dir.Write both use this same kirpo.ini, so the file can be
  // rewritten and then read through the Settings object.
  Settings ini{dir.File("kirpo.ini")};
  Bindings b;

  // Builds a keyboard state the way ActionState takes it: an entry holds 0x80 when its key is down
  // and 0 when it is up. Held({VK_LEFT}) sets only index VK_LEFT to 0x80.
  static std::array<uint8_t, 256> Held(std::initializer_list<int> keys) {
    std::array<uint8_t, 256> s{};
    for (int k : keys) s[static_cast<size_t>(k)] = 0x80;
    return s;
  }
};

TEST_F(BindingsTest, DefaultsAreTheKeysTheGameAlwaysHad) {
  const struct {
    Action action;
    Bindings::Pair keys;
  } cases[] = {
      {Action::WalkUp, {VK_UP, 0}},         {Action::WalkDown, {VK_DOWN, 0}}, {Action::WalkLeft, {VK_LEFT, 0}},
      {Action::WalkRight, {VK_RIGHT, 0}},   {Action::Throw, {VK_SPACE, VK_CONTROL}}, {Action::Pause, {VK_F5, 0}},
      {Action::FullScreen, {VK_F11, 0}},    {Action::Screenshot, {VK_F12, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(b.Keys(c.action), c.keys) << Bindings::ActionLabel(c.action);
  EXPECT_EQ(b.Pads(Action::Throw)[0], static_cast<int>(PadButton::A));
  EXPECT_EQ(b.Pads(Action::Pause)[0], static_cast<int>(PadButton::Start));
  // With the defaults the game reads exactly the keyboard it is given.
  const auto keys = Held({VK_LEFT, VK_SPACE, VK_CONTROL, VK_F5, VK_RETURN, 'A'});
  // With nothing rebound, every entry passes through unchanged, including Enter and 'A', which no
  // action uses.
  EXPECT_EQ(b.ActionState(keys), keys);
}

// The cases share one Bindings, so 'D' is refused for WalkLeft only because the first case gave it
// to WalkRight.
TEST_F(BindingsTest, BindingRefusesWithTheReasonAndKeepsTheOldKeys) {
  const struct {
    Action action;
    int slot, vk;
    const char* reason;  // "" when bound
  } cases[] = {
      {Action::WalkRight, 1, 'D', ""},
      {Action::WalkLeft, 0, 'D', "D is already used for \"Walk right\"."},
      {Action::Throw, 0, VK_UP, "Up is already used for \"Walk up\"."},
      {Action::Pause, 1, VK_ESCAPE, "Esc is kept for the menus."},
      {Action::Pause, 1, VK_RETURN, "Enter is kept for the menus."},
      {Action::Pause, 1, 250, "The game cannot use this key."},
      {Action::Pause, 2, 'P', "The game cannot use this key."},
      {Action::Pause, 1, 'P', ""},
      // The same key again in its own action moves to the other slot.
      {Action::WalkRight, 0, 'D', ""},
  };
  // An empty reason means the key was bound; any other text is the message a player would see.
  for (const auto& c : cases) EXPECT_EQ(b.BindKey(c.action, c.slot, c.vk), c.reason) << KeyName(c.vk);
  // Rebinding 'D' into slot 0 empties slot 1 and drops the default Right key.
  EXPECT_EQ(b.Keys(Action::WalkRight), (Bindings::Pair{'D', 0}));
  EXPECT_EQ(b.Keys(Action::WalkLeft), (Bindings::Pair{VK_LEFT, 0}));
  EXPECT_EQ(b.Keys(Action::Pause), (Bindings::Pair{VK_F5, 'P'}));
  EXPECT_EQ(b.BindPad(Action::Throw, 1, PadButton::Start), "Start is already used for \"Pause\".");
  EXPECT_EQ(b.BindPad(Action::Throw, 1, PadButton::Back), "Back is kept for the menus.");
  EXPECT_EQ(b.BindPad(Action::Throw, 1, PadButton::X), "");
  EXPECT_EQ(b.ActionOfPad(PadButton::X), Action::Throw);
  // ResetToDefaults restores the pad buttons too, so X no longer maps to any action.
  b.ResetToDefaults();
  EXPECT_EQ(b.Keys(Action::WalkRight), (Bindings::Pair{VK_RIGHT, 0}));
  EXPECT_FALSE(b.ActionOfPad(PadButton::X));
}

// Space has to be cleared from both Throw slots before WalkLeft can take it, because a key bound
// anywhere is refused.
TEST_F(BindingsTest, TheGameReadsReboundKeysAsTheirActionAndFreedKeysAsNothing) {
  b.ClearKey(Action::WalkRight, 0);
  ASSERT_EQ(b.BindKey(Action::WalkRight, 0, 'D'), "");
  EXPECT_EQ(b.BindKey(Action::WalkLeft, 1, VK_SPACE), "Space is already used for \"Throw\".");
  b.ClearKey(Action::Throw, 0);
  b.ClearKey(Action::Throw, 1);
  ASSERT_EQ(b.BindKey(Action::WalkLeft, 1, VK_SPACE), "");
  ASSERT_EQ(b.BindKey(Action::Throw, 0, VK_CONTROL), "");
  ASSERT_EQ(b.BindKey(Action::Throw, 1, 'X'), "");
  // Throw's action code is VK_SPACE, so 'X' reads as Space, while Ctrl in Throw's slot 0 still
  // reads as VK_CONTROL.
  const struct {
    std::initializer_list<int> held;
    std::initializer_list<int> reads;  // of the actions' codes
  } cases[] = {
      {{'D'}, {VK_RIGHT}},
      {{VK_RIGHT}, {}},  // no longer walks
      {{VK_SPACE}, {VK_LEFT}},
      {{'X'}, {VK_SPACE}},
      {{VK_CONTROL}, {VK_CONTROL}},  // Ctrl keeps its own code, which the attract mode reads
      {{VK_LEFT, 'D', VK_F5}, {VK_LEFT, VK_RIGHT, VK_F5}},
  };
  for (const auto& c : cases) {
    const auto state = b.ActionState(Held(c.held));
    for (int code : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, VK_CONTROL, VK_F5, VK_F11, VK_F12}) {
      const bool expected = std::find(c.reads.begin(), c.reads.end(), code) != c.reads.end();
      // Only the high bit of each entry is checked, and only for the action codes in this list.
      EXPECT_EQ((state[static_cast<size_t>(code)] & 0x80) != 0, expected)
          << "holding " << KeyName(*c.held.begin()) << ", code " << KeyName(code);
    }
  }
}

// When typing is true, a rebound letter stays a letter. A rebound key that is not a letter, such
// as PageUp, is still turned into its arrow.
TEST_F(BindingsTest, MenusSeeWalkingKeysAsArrowsButTypedLettersStayLetters) {
  ASSERT_EQ(b.BindKey(Action::WalkRight, 1, 'D'), "");
  ASSERT_EQ(b.BindKey(Action::WalkUp, 1, 33), "");  // PageUp
  ASSERT_EQ(b.BindKey(Action::Throw, 1, 'J'), "");  // in place of Ctrl
  const struct {
    int vk;
    bool typing;
    int seen;
  } cases[] = {
      {'D', false, VK_RIGHT}, {'D', true, 'D'},        {33, true, VK_UP},      {'J', false, VK_SPACE},
      {'J', true, 'J'},       {VK_RIGHT, true, VK_RIGHT}, {'Q', false, 'Q'},   {VK_RETURN, false, VK_RETURN},
      {VK_CONTROL, false, VK_CONTROL},
  };
  // Keys that are not bound, like 'Q' and Enter, come back unchanged whether typing or not.
  for (const auto& c : cases) EXPECT_EQ(b.MenuKey(c.vk, c.typing), c.seen) << KeyName(c.vk) << " " << c.typing;
}

TEST_F(BindingsTest, KeptInTheSettingsFileAndWrongLinesFallBackToTheDefaults) {
  ASSERT_EQ(b.BindKey(Action::WalkRight, 1, 'D'), "");
  b.ClearKey(Action::FullScreen, 0);
  ASSERT_EQ(b.BindPad(Action::Screenshot, 0, PadButton::Y), "");
  ASSERT_TRUE(b.Save(ini));
  const std::string text = dir.Read("kirpo.ini");
  // Save writes both slots joined by a comma, with an empty text for a cleared slot, so
  // "KeyFullScreen=," is a line where both slots are empty.
  EXPECT_NE(text.find("KeyWalkRight=Right,D\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("KeyFullScreen=,\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PadScreenshot=Y,\r\n"), std::string::npos) << text;
  Bindings read;
  read.Load(ini);
  // Loading must give back every action's keys and pad buttons exactly as they were saved.
  for (int a = 0; a < kActionCount; ++a) {
    EXPECT_EQ(read.Keys(static_cast<Action>(a)), b.Keys(static_cast<Action>(a))) << a;
    EXPECT_EQ(read.Pads(static_cast<Action>(a)), b.Pads(static_cast<Action>(a))) << a;
  }

  // A line that cannot be read fully, because of an unknown name, more than two keys, a menu key
  // or a repeated key, leaves that action on its defaults. Names are read without regard to case,
  // so "f6" gives VK_F5 + 1.
  const struct {
    const char* line;
    Action action;
    Bindings::Pair keys;
  } cases[] = {
      {"KeyPause=P", Action::Pause, {'P', 0}},
      {"KeyPause=p,f6", Action::Pause, {'P', VK_F5 + 1}},
      {"KeyPause=NoSuchKey", Action::Pause, {VK_F5, 0}},
      {"KeyPause=P,Q,R", Action::Pause, {VK_F5, 0}},
      {"KeyPause=Esc", Action::Pause, {VK_F5, 0}},
      {"KeyPause=P,P", Action::Pause, {VK_F5, 0}},
      {"KeyPause=,", Action::Pause, {0, 0}},
      // A key the file gives to two actions stays with the first: the later one keeps its defaults.
      {"KeyWalkUp=P\r\nKeyPause=P", Action::Pause, {VK_F5, 0}},
      {"KeyWalkUp=P\r\nKeyPause=P", Action::WalkUp, {'P', 0}},
      // A key the file gives is taken from another action's defaults: that one goes without it.
      {"KeyWalkUp=Space", Action::Throw, {0, VK_CONTROL}},
      {"KeyWalkUp=Space", Action::WalkUp, {VK_SPACE, 0}},
      {"KeyPause=Up", Action::Pause, {VK_UP, 0}},
      {"KeyPause=Up", Action::WalkUp, {0, 0}},
  };
  // Each case replaces the whole file, and Load starts again from the defaults, so nothing carries
  // over from the case before.
  for (const auto& c : cases) {
    dir.Write("kirpo.ini", std::string(c.line) + "\r\n");
    read.Load(ini);
    EXPECT_EQ(read.Keys(c.action), c.keys) << c.line;
  }
  // A pad button kept for the menus is refused on loading just as it is by BindPad.
  dir.Write("kirpo.ini", "PadThrow=Back\r\nPadPause=X\r\n");
  read.Load(ini);
  EXPECT_EQ(read.Pads(Action::Throw), (Bindings::Pair{static_cast<int>(PadButton::A), 0}));
  EXPECT_EQ(read.Pads(Action::Pause), (Bindings::Pair{static_cast<int>(PadButton::X), 0}));
}

TEST(KeyNames, EveryNamedKeyReadsBackAsItself) {
  int named = 0;
  // Key codes 1 to 255 are tried; a code with an empty name is skipped, and every other name must
  // map back to its own code.
  for (int vk = 1; vk < 256; ++vk) {
    const std::string name = KeyName(vk);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(KeyFromName(name), vk) << name;
  }
  EXPECT_GT(named, 80);  // letters, digits, F-keys, the keypad and the rest
  // Pad buttons are checked from index 1 up to kPadButtonCount - 1.
  for (int i = 1; i < kPadButtonCount; ++i)
    EXPECT_EQ(PadButtonFromName(PadButtonName(static_cast<PadButton>(i))), static_cast<PadButton>(i));
}

}  // namespace
}  // namespace kirpo

namespace kirpo {
namespace {

TEST(EffectsVolumeSetting, AValueOutsideZeroToHundredMeansFullVolume) {
  test::TempDir dir;
  const Settings ini{dir.File("kirpo.ini")};
  const struct {
    const char* line;
    int volume;
  } cases[] = {{"", 100}, {"EffectsVolume=0", 0}, {"EffectsVolume=40", 40}, {"EffectsVolume=100", 100},
               {"EffectsVolume=101", 100}, {"EffectsVolume=-1", 100}, {"EffectsVolume=loud", 100}};
  // An empty line stands for a file with no EffectsVolume entry. Only 0 to 100 is taken as
  // written; anything else, including text, gives 100.
  for (const auto& c : cases) {
    dir.Write("kirpo.ini", std::string(c.line) + "\r\n");
    EXPECT_EQ(EffectsVolume(ini), c.volume) << c.line;
  }
}

}  // namespace
}  // namespace kirpo
