#include "support/Language.h"

#include <clocale>
#include <cstdlib>

#include "common/Tr.h"

namespace kirpo::test {

namespace {
const char* const kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
}

ScopedLanguage::ScopedLanguage(const char* language) {
  for (int i = 0; i < 4; ++i) {
    if (const char* v = std::getenv(kVars[i])) had_[i] = true, saved_[i] = v;
    ::unsetenv(kVars[i]);
  }
  ::setenv("LANGUAGE", language, 1);
  InitTranslations(KIRPO_BINARY_DIR "/");
}

ScopedLanguage::~ScopedLanguage() {
  for (int i = 0; i < 4; ++i) had_[i] ? ::setenv(kVars[i], saved_[i].c_str(), 1) : ::unsetenv(kVars[i]);
  // The messages' "C" locale makes gettext answer every text with itself, whatever LANGUAGE says.
  std::setlocale(LC_MESSAGES, "C");
}

}  // namespace kirpo::test
