// The real executable in the player's language: the environment chooses it, the catalogue beside the
// executable supplies it, and a language without a catalogue leaves the English texts.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/X11.h"

namespace kirpo {
namespace {

using test::Capture;
using test::Process;
using test::SleepMs;

TEST(E2ELanguageTest, TheWindowTitleIsInTheLanguageTheEnvironmentNames) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script runs Xvfb)";
  struct Case {
    const char *language, *lang, *title;
  } cases[] = {
      {"de", "", "Kirpo, geschrieben von Vambrecht"},
      {"", "de_DE.UTF-8", "Kirpo, geschrieben von Vambrecht"},  // whether or not that locale is generated
      {"xx", "", "Kirpo written by Vambrecht"},
      {"de", "C", "Kirpo written by Vambrecht"},  // as LC_ALL=C: the untranslated texts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LANGUAGE=") + c.language + " LANG=" + c.lang);
    test::TempDir home;
    const bool c_locale = std::string(c.lang) == "C";
    Process game({KIRPO_EXE},
                 {{"XDG_DATA_HOME", home.Path() + "data"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.Path()},
                  {"LANGUAGE", c.language}, {"LC_ALL", c_locale ? "C" : ""}, {"LC_MESSAGES", ""},
                  {"LANG", c_locale ? "" : c.lang}},
                 home.Path(), home.File("out.log"));
    ASSERT_TRUE(game.Started());
    std::string window;
    for (int i = 0; i < 600 && window.empty(); ++i, SleepMs(20))
      window = Capture("xdotool search --pid " + std::to_string(game.Pid()) + " 2>/dev/null | head -n1");
    ASSERT_FALSE(window.empty()) << home.Read("out.log");
    window.pop_back();
    EXPECT_EQ(Capture("xdotool getwindowname " + window), std::string(c.title) + "\n");
    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.Wait(10000), 0) << home.Read("out.log");
  }
}

}  // namespace
}  // namespace kirpo
