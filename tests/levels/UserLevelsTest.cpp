// The player's levels folder read at start: what is listed, what is refused and why, what is proved.
#include "levels/UserLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Consts.h"
#include "levels/LevelLoader.h"
#include "platform/FileUtil.h"
#include "shell/Verify.h"
#include "support/TempDir.h"

namespace kirpo {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(KIRPO_SOURCE_DIR) + "/assets/";
const std::string kReplays = std::string(KIRPO_SOURCE_DIR) + "/tests/levels/replays/";

std::string Read(const std::string& path) {
  std::string text;
  EXPECT_TRUE(ReadFileText(path, text)) << path;
  return text;
}

struct UserLevelsTest : ::testing::Test {
  test::ScopedManualClock clock{0};
  test::TempDir dir;
  std::string data = dir.InstallAssets("data");
  std::string folder = UserLevelsFolder(data) + "/";
  void SetUp() override { fs::create_directories(folder); }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(folder + name, std::ios::binary) << text;
  }
  std::vector<UserLevel> Scan() const {
    return ScanUserLevels(data, [this](const UserLevel& l) { return ReplayWinsLevel(data, l.path, l.replay_path); });
  }
};

TEST_F(UserLevelsTest, ListsEveryLevelFileWithItsErrorOrItsProof) {
  const std::string wall = "Typ=stein,X=0,Y=156,Ebene=1,Hoehe=1,Richtung=null,FigNr=41,IVTime=0\n";
  Put("proved.txt", Read(kAssets + "generatedfigures_0.txt"));
  Put("proved.replay.txt", Read(kReplays + "0/easy-win.txt"));
  Put("Open_1.txt", Read(kAssets + "generatedfigures_1.txt"));
  // A replay that plays but does not win, and one that is no replay at all.
  Put("loses.txt", Read(kAssets + "generatedfigures_0.txt"));
  Put("loses.replay.txt", "# difficulty: easy\n300 -\n");
  Put("garbled.txt", Read(kAssets + "generatedfigures_0.txt"));
  Put("garbled.replay.txt", "10 Q\n");
  Put("dragon.txt", "Typ=BACKGROUND\n" + wall + "Typ=Dragon,X=0,Y=0\n");
  Put("far.txt", wall + "Typ=stein,X=99999,Y=156,Ebene=1\n");
  Put("count.txt", "Typ=stein,X=1O,Y=156,Ebene=1,Hoehe=1,Richtung=null,FigNr=41,IVTime=0\n");
  Put("huge.txt", std::string(UserLevelFileLimit + 1, '\n'));
  Put("bad name!.txt", wall);
  Put("-dash.txt", wall);
  Put("lonely.replay.txt", Read(kReplays + "0/easy-win.txt"));  // a replay without its level is no level
  Put("notes.md", "not a level");
  fs::create_directories(folder + "folder.txt");

  const std::vector<UserLevel> levels = Scan();
  struct Expect {
    const char* name;
    bool playable, proved;
    const char* error;  // a part of the error
  };
  const Expect expected[] = {
      {"-dash", false, false, "a level's name may hold only"},
      {"Open_1", true, false, ""},
      {"bad name!", false, false, "a level's name may hold only"},
      // What the list shows a player, not the loader's terse message.
      {"count", false, false, "count.txt:1: X=1O is not a whole number"},
      {"dragon", false, false, "dragon.txt:3: no figure is called \"Dragon\""},
      {"far", false, false, "far.txt:2: X=99999, Y=156 lies outside the field"},
      {"folder", false, false, "not a readable file"},
      {"garbled", true, false, ""},
      {"huge", false, false, "huge.txt: larger than 256 KB"},
      {"loses", true, false, ""},
      {"proved", true, true, ""},
  };
  ASSERT_EQ(levels.size(), std::size(expected));
  for (size_t i = 0; i < levels.size(); ++i) {
    const UserLevel& l = levels[i];
    const Expect& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(l.name, e.name);
    EXPECT_EQ(l.Playable(), e.playable) << l.error;
    EXPECT_EQ(l.proved, e.proved);
    EXPECT_NE(l.error.find(e.error), std::string::npos) << l.error;
    if (!l.Playable()) {
      EXPECT_EQ(l.level, -1);
      continue;
    }
    // A playable level plays under a number of its own that leads the loader to its file.
    EXPECT_TRUE(IsUserLevel(l.level));
    EXPECT_EQ(LevelFilePath(data, l.level), l.path);
    EXPECT_EQ(UserLevelName(l.level), l.name);
    EXPECT_EQ(UserLevelNumber(l.name), l.level);
  }
  // Read again (the next start), the same files keep their numbers; a file copied in meanwhile is added.
  Put("zz-new.txt", Read(kAssets + "generatedfigures_2.txt"));
  const std::vector<UserLevel> again = ScanUserLevels(data);
  ASSERT_EQ(again.size(), levels.size() + 1);
  EXPECT_EQ(again[1].level, levels[1].level);
  EXPECT_EQ(again.back().name, "zz-new");
  EXPECT_TRUE(again.back().Playable());
  // The built-in levels are where they always were.
  EXPECT_EQ(LevelFilePath(data, 7), data + "generatedfigures_7.txt");
  EXPECT_FALSE(IsUserLevel(LastLevel));
}

TEST_F(UserLevelsTest, AMissingOrEmptyFolderListsNothingAndAFullOneIsCut) {
  fs::remove_all(folder);
  EXPECT_TRUE(ScanUserLevels(data).empty());
  fs::create_directories(folder);
  EXPECT_TRUE(ScanUserLevels(data).empty());
  for (int i = 0; i < UserLevelScanLimit + 5; ++i) Put("l" + std::to_string(1000 + i) + ".txt", "");
  const std::vector<UserLevel> levels = ScanUserLevels(data);
  ASSERT_EQ(levels.size(), size_t(UserLevelScanLimit));
  EXPECT_EQ(levels.front().name, "l1000");
  EXPECT_TRUE(levels.front().Playable()) << levels.front().error;  // an empty level is a level
}

TEST(UserLevelNameTest, OnlyNamesSafeInAPathAndAProgressLine) {
  for (const char* good : {"a", "Castle", "level-2", "my_level", "42", "A-b_C-9"}) EXPECT_TRUE(IsUserLevelName(good)) << good;
  for (const std::string& bad : std::vector<std::string>{"", "-x", "a b", "a.b", "../x", "a/b", "ä",
                                                         std::string(41, 'x'), std::string("a\0b", 3)})
    EXPECT_FALSE(IsUserLevelName(bad)) << bad;
  EXPECT_TRUE(IsUserLevelName(std::string(40, 'x')));
  EXPECT_EQ(UserLevelsFolder("/d/KIRPO/"), "/d/KIRPO/levels");
  EXPECT_EQ(UserLevelsFolder("/d/KIRPO"), "/d/KIRPO/levels");
}

}  // namespace
}  // namespace kirpo
