/*
 * Tests the translation lookup: which catalogue InitTranslations picks from the language
 * variables, how Tr and TrPlural answer from it, where an installed program looks for catalogues,
 * and which help page TranslatedFile chooses. The fixture saves the four language variables before
 * each case and restores them after it, then puts the message locale back to C so no test starts
 * in a language left by another. Each case sets the variables and then calls InitTranslations
 * before looking anything up.
 */
#include "common/Tr.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace kirpo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEnglish = "Push the blue ball onto the door before time runs out";
constexpr const char* kGerman = "Schiebe den blauen Ball auf die Tür, bevor die Zeit abläuft";
// The order matters: index i here matches saved[i], had[i] and SetLanguage's values[i].
const char* const kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Each case sets the language variables from scratch; the process's own are put back afterwards.
struct TrTest : ::testing::Test {
  std::string saved[4];
  // Tells a variable that was unset apart from one set to an empty string, so TearDown unsets the
  // first and restores the second.
  bool had[4] = {};
  void SetUp() override {
    for (int i = 0; i < 4; ++i)
      if (const char* v = std::getenv(kVars[i])) had[i] = true, saved[i] = v;
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) had[i] ? setenv(kVars[i], saved[i].c_str(), 1) : unsetenv(kVars[i]);
    std::setlocale(LC_MESSAGES, "C");
  }
  static void SetLanguage(const char* language, const char* lc_all, const char* lang) {
    // LC_MESSAGES is always unset, so only LANGUAGE, LC_ALL and LANG steer a case; a null pointer
    // unsets that variable.
    const char* values[] = {language, lc_all, nullptr, lang};
    for (int i = 0; i < 4; ++i) values[i] ? setenv(kVars[i], values[i], 1) : unsetenv(kVars[i]);
  }
};

TEST_F(TrTest, TheLanguageFollowsTheEnvironmentAndFallsBackToEnglish) {
  struct Case {
    const char *language, *lc_all, *lang, *expected;
  } cases[] = {
      {"de", nullptr, nullptr, kGerman},        // LANGUAGE alone, no locale set at all
      {"xx:de", nullptr, nullptr, kGerman},     // the first language with a catalogue
      {"de", nullptr, "xx_YY.UTF-8", kGerman},  // a locale this system has not generated
      {"fr", nullptr, nullptr, kEnglish},       // no French catalogue
      {"xx", nullptr, nullptr, kEnglish},       // no such language at all
      {nullptr, nullptr, "de_DE.UTF-8", kGerman},  // LANG alone, generated or not
      {nullptr, nullptr, nullptr, kEnglish},
      {"de", "C", nullptr, kEnglish},           // LC_ALL=C asks for the untranslated texts
  };
  for (const Case& c : cases) {
    SetLanguage(c.language, c.lc_all, c.lang);
    // The build folder, whose locale/de/LC_MESSAGES holds the compiled German catalogue.
    InitTranslations(KIRPO_BINARY_DIR "/");
    EXPECT_STREQ(Tr(kEnglish), c.expected)
        << "LANGUAGE=" << (c.language ? c.language : "") << " LC_ALL=" << (c.lc_all ? c.lc_all : "")
        << " LANG=" << (c.lang ? c.lang : "");
  }
  // A text with no catalogue entry comes back unchanged.
  EXPECT_STREQ(Tr("a text nobody translated"), "a text nobody translated");
}

TEST_F(TrTest, ACountChoosesTheLanguagesFormForIt) {
  const char* one = "Not solved yet (%1 attempt)";
  const char* many = "Not solved yet (%1 attempts)";
  SetLanguage("de", nullptr, nullptr);
  InitTranslations(KIRPO_BINARY_DIR "/");
  EXPECT_STREQ(TrPlural(one, many, 1), "Noch nicht gelöst (%1 Versuch)");
  EXPECT_STREQ(TrPlural(one, many, 2), "Noch nicht gelöst (%1 Versuche)");
  SetLanguage("xx", nullptr, nullptr);
  InitTranslations(KIRPO_BINARY_DIR "/");
  // Without a catalogue the English rule applies: only a count of 1 takes the singular, so 0 takes
  // the plural.
  EXPECT_STREQ(TrPlural(one, many, 1), one);
  EXPECT_STREQ(TrPlural(one, many, 0), many);
}

TEST_F(TrTest, AnInstalledProgramReadsTheCataloguesOfItsInstallation) {
  test::TempDir root;
  const std::string exe_dir = root.Path() + "bin/";
  fs::create_directories(exe_dir);
  const std::string dir = InitTranslations(exe_dir);
  // rfind at position 0 returns 0 only when dir begins with exe_dir.
  ASSERT_EQ(dir.rfind(exe_dir, 0), 0u) << "relative to the executable, so the installation can move: " << dir;
  fs::create_directories(dir + "de/LC_MESSAGES");
  // The German catalogue is copied into the returned folder, and the second InitTranslations must
  // find it there.
  fs::copy_file(KIRPO_BINARY_DIR "/locale/de/LC_MESSAGES/kirpo.mo", dir + "de/LC_MESSAGES/kirpo.mo");
  SetLanguage("de", nullptr, nullptr);
  InitTranslations(exe_dir);
  EXPECT_STREQ(Tr(kEnglish), kGerman);
}

TEST_F(TrTest, TheHelpPageFollowsTheLanguageOfTheTexts) {
  test::TempDir data;
  data.Write("help.html", "en");
  data.Write("help.de.html", "de");
  test::TempDir older;  // unpacked from a package that had no German page yet
  older.Write("help.html", "en");
  struct Case {
    const char* language;
    const test::TempDir& dir;
    const char* expected;
  } cases[] = {
      {"de", data, "help.de.html"},
      {"xx:de", data, "help.de.html"},
      {"xx", data, "help.html"},
      {"de", older, "help.html"},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language, nullptr, nullptr);
    InitTranslations(KIRPO_BINARY_DIR "/");
    // "help.de.html" comes back only when that file exists in the folder; with older it falls back
    // to "help.html".
    EXPECT_EQ(TranslatedFile(c.dir.Path(), "help.html"), c.dir.Path() + c.expected) << c.language;
  }
}

}  // namespace
}  // namespace kirpo
