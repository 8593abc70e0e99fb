// kirpo --verify: the real executable, without a display, on good and broken level files.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace kirpo {
namespace {

const std::string kAssets = std::string(KIRPO_SOURCE_DIR) + "/assets/";
const std::string kReplays = std::string(KIRPO_SOURCE_DIR) + "/tests/levels/replays/";
const std::string kWall = "Typ=stein,X=0,Y=156,Ebene=1,Hoehe=1,Richtung=null,FigNr=41,Collisions=TRUE,IVTime=0,Speed=0,Gruppe=,Optionen=\n";

TEST(VerifyTest, ReportsLoadErrorsByLineAndPlaysAReplay) {
  test::TempDir home;
  home.Write("far.txt", "Typ=BACKGROUND\n" + kWall + "Typ=stein,X=99999,Y=156,Ebene=1\n");
  home.Write("generatedfigures_9.txt", "Typ=BACKGROUND\n" + kWall + kWall + "Typ=Dragon,X=0,Y=0\n");
  home.Write("generatedfigures_1.txt", "Typ=BACKGROUND\n" + kWall);
  home.Write("bad.txt", "200 -\n10 Q\n");
  // A player's level and its author's replay, which names the level rather than a number.
  std::string level0, win0;
  ASSERT_TRUE(ReadFileText(kAssets + "generatedfigures_0.txt", level0));
  ASSERT_TRUE(ReadFileText(kReplays + "0/easy-win.txt", win0));
  home.Write("castle.txt", level0);
  home.Write("castle.replay.txt", "# Kirpo replay\n# level: castle\n# difficulty: easy\n" + win0);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{kAssets + "generatedfigures_1.txt"}, 0, {"generatedfigures_1.txt: loads as level 1\n"}},
      {{home.File("far.txt")}, 77, {"far.txt:3: Position outside the field"}},
      {{home.File("generatedfigures_9.txt")}, 77, {"generatedfigures_9.txt:4: ", "Dragon"}},
      {{home.File("missing.txt")}, 69, {"missing.txt: cannot read the level file"}},
      // A proof wins on its own difficulty and reports as kirpo_replay does.
      {{kAssets + "generatedfigures_1.txt", kReplays + "1/hard-win.txt", "hard"}, 0,
       {"hard-win.txt: played on hard\noutcome: won\nscore: "}},
      // A losing script, and a winning one on a level file it was not made for.
      {{kAssets + "generatedfigures_0.txt", kReplays + "0/hard-lose-monster.txt", "hard"}, 1, {"outcome: lost"}},
      {{home.File("generatedfigures_1.txt"), kReplays + "1/hard-win.txt", "hard"}, 1, {"played on hard\noutcome: "}},
      {{kAssets + "generatedfigures_1.txt", home.File("bad.txt")}, 2, {"bad.txt: line 2: keys are"}},
      {{home.File("castle.txt"), home.File("castle.replay.txt")}, 0,
       {"castle.txt: loads as level 0\n", "castle.replay.txt: played on easy\noutcome: won"}},
      {{kAssets + "generatedfigures_1.txt", kReplays + "1/hard-win.txt", "medium"}, 2, {"easy, hard or crazy"}},
      {{}, 2, {"usage: kirpo --verify"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {KIRPO_EXE, "--verify"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
    // No display at all: the check must not need one.
    test::Process run(argv, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_DATA_HOME", home.Path() + "data"}},
                      home.Path(), home.File("out.log"));
    EXPECT_EQ(run.Wait(120000), c.code) << home.Read("out.log");
    const std::string out = home.Read("out.log");
    for (const std::string& s : c.said) EXPECT_NE(out.find(s), std::string::npos) << out;
    EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
  }
  // Nothing of the player's is made: the data folder stays untouched.
  EXPECT_FALSE(std::filesystem::exists(home.Path() + "data"));
}

}  // namespace
}  // namespace kirpo
