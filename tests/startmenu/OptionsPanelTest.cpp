// The options of the start menu in the real program: an offscreen window, a manual clock and input
// events queued as the window system would send them.
#include "startmenu/OptionsPanel.h"

#include <gtest/gtest.h>

#include "common/Consts.h"
#include "common/Errors.h"
#include "game/Game.h"
#include "platform/Host.h"
#include "shell/App.h"
#include "startmenu/StartForm.h"
#include "shell/AppFixture.h"

namespace kirpo {
namespace {

InputEvent Event(InputEvent::Type type, int vk = 0) {
  InputEvent e;
  e.type = type;
  e.vk = vk;
  return e;
}

struct OptionsPanelTest : test::AppFixture {
  // A new run of the program on the same data folder.
  void Start() {
    app.reset();
    app = std::make_unique<App>(*host, dir.Path(), data);
  }
  Game& G() { return app->G(); }
  StartForm& Menu() { return *app->GetStartForm(); }
  OptionsPanel& Options() { return *Menu().options; }
  void Run(int ms) { app->RunUntil(clock->Now() + ms); }
  void Click(const Widget& w, float at = 0.5f) {
    const Form& f = app->CurrentForm();
    QueueClickAt((w.x + w.w * at) * 960 / f.DesignWidth(), (w.y + w.h / 2) * 600 / f.DesignHeight());
    Run(100);
  }
  // From start-up into the options: Enter in the attract mode, Right to the button, Enter.
  void OpenOptions() {
    app->StartUp();
    Run(2000);
    Key(VK_RETURN, 1000);
    ASSERT_EQ(&app->CurrentForm(), &Menu().form);
    Key(VK_RIGHT);
    ASSERT_EQ(Menu().form.Focused(), Menu().b_options);
    Key(VK_RETURN, 1000);
    ASSERT_TRUE(Menu().p_options->IsShown());
    ASSERT_EQ(Menu().form.Focused(), Options().Cell(0, 0));
  }
  std::string CellText(int row, int column) { return Menu().form.Get(Options().Cell(row, column)->name + "Text").text; }
};

constexpr int kRightRow = static_cast<int>(Action::WalkRight);

TEST_F(OptionsPanelTest, AKeyTakenByPressingItRefusedWhenInUseAndKeptAfterARestart) {
  OpenOptions();
  Game& g = G();
  // Down three rows and right one: walk right's second key.
  for (int vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}) Key(vk);
  ASSERT_EQ(Menu().form.Focused(), Options().Cell(kRightRow, 1));
  Key(VK_RETURN);
  EXPECT_TRUE(Options().Taking());
  EXPECT_NE(Options().Message().find("Walk right"), std::string::npos) << Options().Message();
  Key('D');
  EXPECT_FALSE(Options().Taking());
  EXPECT_EQ(g.bindings.Keys(Action::WalkRight), (Bindings::Pair{VK_RIGHT, 'D'}));
  EXPECT_EQ(CellText(kRightRow, 1), "D");
  EXPECT_EQ(g.settings.ReadIni("KeyWalkRight"), "Right,D");

  // Walk left's first key: D is refused with the reason, Left stays.
  Key(VK_UP);
  Key(VK_LEFT);
  ASSERT_EQ(Menu().form.Focused(), Options().Cell(kRightRow - 1, 0));
  Key(VK_RETURN);
  Key('D');
  EXPECT_EQ(Options().Message(), "D is already used for \"Walk right\".");
  EXPECT_EQ(g.bindings.Keys(Action::WalkLeft), (Bindings::Pair{VK_LEFT, 0}));

  // Esc cancels the taking and does not close the program; the menu is still up after it.
  Key(VK_RETURN);
  Key(VK_ESCAPE, 1500);
  EXPECT_FALSE(Options().Taking());
  EXPECT_FALSE(app->Closed());
  EXPECT_TRUE(Menu().p_options->IsShown());
  EXPECT_EQ(g.bindings.Keys(Action::WalkLeft), (Bindings::Pair{VK_LEFT, 0}));

  // With the mouse: a click takes, a second click on the same cell empties it.
  Click(*Options().Cell(static_cast<int>(Action::Throw), 1));
  EXPECT_TRUE(Options().Taking());
  Click(*Options().Cell(static_cast<int>(Action::Throw), 1));
  EXPECT_FALSE(Options().Taking());
  EXPECT_EQ(g.bindings.Keys(Action::Throw), (Bindings::Pair{VK_SPACE, 0}));
  EXPECT_EQ(CellText(static_cast<int>(Action::Throw), 1), "-");

  // Backspace steps back to the main menu, focus on the options button.
  Key(VK_BACK, 1000);
  EXPECT_TRUE(Menu().p_main->IsShown());
  EXPECT_EQ(Menu().form.Focused(), Menu().b_options);

  // The next start reads them back.
  Start();
  app->StartUp();
  Run(500);
  EXPECT_EQ(G().bindings.Keys(Action::WalkRight), (Bindings::Pair{VK_RIGHT, 'D'}));
  EXPECT_EQ(G().bindings.Keys(Action::Throw), (Bindings::Pair{VK_SPACE, 0}));
}

TEST_F(OptionsPanelTest, TheRunnerWalksWithTheNewKeyAndNoLongerWithTheOldOne) {
  OpenOptions();
  Game& g = G();
  // The walk-right key becomes D alone; the right arrow then does nothing in play.
  Click(*Options().Cell(kRightRow, 0));
  Key('D');
  ASSERT_EQ(g.bindings.Keys(Action::WalkRight), (Bindings::Pair{'D', 0}));
  Key(VK_BACK, 1000);
  // In the menu D moves as the right arrow did: from New Game to the options button.
  Key(VK_LEFT);
  ASSERT_EQ(Menu().form.Focused(), Menu().b_newgame);
  Key('D');
  ASSERT_EQ(Menu().form.Focused(), Menu().b_options);
  Key(VK_LEFT);
  Key(VK_RETURN, 3000);
  ASSERT_FALSE(g.st.Demomode);
  auto hold = [&](int vk) {
    const float x = g.st.RunnerX;
    host->Inject(Event(InputEvent::Type::KeyDown, vk));
    Run(1500);
    host->Inject(Event(InputEvent::Type::KeyUp, vk));
    Run(500);
    return g.st.RunnerX - x;
  };
  EXPECT_EQ(hold(VK_RIGHT), 0) << "the right arrow no longer walks";
  EXPECT_GT(hold('D'), 0) << "D walks right";
  EXPECT_FALSE(g.st.Tot);
}

TEST_F(OptionsPanelTest, PauseAndFullScreenFollowTheirNewKeysInPlay) {
  OpenOptions();
  Game& g = G();
  for (auto [action, vk] : {std::pair{Action::Pause, int('P')}, std::pair{Action::FullScreen, int('G')}}) {
    Click(*Options().Cell(static_cast<int>(action), 0));
    Key(vk);
    ASSERT_EQ(g.bindings.Keys(action), (Bindings::Pair{vk, 0}));
  }
  Key(VK_BACK, 1000);
  Menu().form.SetFocus(Menu().b_newgame);
  Key(VK_RETURN, 3000);
  ASSERT_FALSE(g.st.Demomode);
  const struct {
    int vk;
    bool paused, full;
  } cases[] = {{VK_F5, false, false}, {'P', true, false}, {'P', false, false},
               {VK_F11, false, false}, {'G', false, true}, {'G', false, false}};
  for (const auto& c : cases) {
    Key(c.vk, 300);
    EXPECT_EQ(g.st.Paused, c.paused) << KeyName(c.vk);
    EXPECT_EQ(host->IsFullScreen(), c.full) << KeyName(c.vk);
  }
}

TEST_F(OptionsPanelTest, VolumeHintsAndTheDefaults) {
  OpenOptions();
  Game& g = G();
  Widget& volume = *Options().VolumeCell();
  Click(volume, 0.25f);  // the left half turns it down
  EXPECT_EQ(g.settings.ReadIni("EffectsVolume"), "90");
  Menu().form.SetFocus(&volume);
  for (int i = 0; i < 12; ++i) Key(VK_LEFT, 20);
  EXPECT_EQ(g.settings.ReadIni("EffectsVolume"), "0");
  EXPECT_EQ(Menu().form.Get("OptionsVolumeText").text, "<  Off  >");
  Key(VK_RIGHT);
  EXPECT_EQ(g.settings.ReadIni("EffectsVolume"), "10");

  Key(VK_DOWN);
  ASSERT_EQ(Menu().form.Focused(), Options().HintsCell());
  Key(VK_RETURN);
  EXPECT_FALSE(g.st.ShowHints);
  EXPECT_EQ(g.settings.ReadIni("ShowHints"), "0");

  Click(*Options().Cell(static_cast<int>(Action::Pause), 0));
  Key('P');
  ASSERT_EQ(g.bindings.Keys(Action::Pause), (Bindings::Pair{'P', 0}));
  Key(VK_RIGHT);
  Key(VK_DOWN);
  ASSERT_EQ(Menu().form.Focused(), Options().Cell(static_cast<int>(Action::FullScreen), 1));
  Click(*Options().ResetButton());
  EXPECT_EQ(g.bindings.Keys(Action::Pause), (Bindings::Pair{VK_F5, 0}));
  EXPECT_TRUE(g.st.ShowHints);
  EXPECT_EQ(g.settings.ReadIni("EffectsVolume"), "100");
  EXPECT_EQ(g.settings.ReadIni("KeyPause"), "F5,");
  EXPECT_EQ(CellText(static_cast<int>(Action::Pause), 0), "F5");
}

TEST_F(OptionsPanelTest, WithHintsOffTheFirstGameShowsNoGoalLine) {
  for (const bool hints : {true, false}) {
    SCOPED_TRACE(hints);
    Start();
    dir.Write("data/kirpo.ini", hints ? "" : "ShowHints=0\r\n");
    app->StartUp();
    Run(2000);
    Key(VK_RETURN, 1000);
    Key(VK_RETURN, 3000);
    ASSERT_FALSE(G().st.Demomode);
    EXPECT_EQ(G().st.ShowGoalLine, hints);
  }
}

}  // namespace
}  // namespace kirpo
