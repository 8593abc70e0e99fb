#pragma once
#include <string>

namespace kirpo::test {

// Chooses the player's language as the environment would (LANGUAGE set, LC_ALL, LC_MESSAGES and LANG
// unset) and reads the catalogues of the build tree, for as long as it lives; then the variables are
// put back and the texts are the English source again.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(const char* language);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  std::string saved_[4];
  bool had_[4] = {};
};

}  // namespace kirpo::test
