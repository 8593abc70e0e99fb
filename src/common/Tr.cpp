#include "common/Tr.h"

#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace kirpo {

namespace {
constexpr const char* kDomain = "kirpo";

bool IsC(const char* name) { return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0; }

// "C" asked for by name (LC_ALL=C and the like) means untranslated, as in every gettext program.
bool AskedForC() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return IsC(value);
  }
  return false;
}

// A locale named in LC_ALL, LC_MESSAGES or LANG but not generated on this system still names the
// player's language. Under the C.UTF-8 stand-in gettext would not look at it, so it is handed on as
// LANGUAGE would give it ("de_DE.UTF-8" as "de_DE", which gettext also reads as "de").
void UseNamedLanguage() {
  const char* language = std::getenv("LANGUAGE");
  if (language && *language) return;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    if (IsC(value)) return;
    const std::string name(value, std::strcspn(value, ".@"));
    if (!name.empty() && !IsC(name.c_str())) ::setenv("LANGUAGE", name.c_str(), 1);
    return;
  }
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string InitTranslations(const std::string& exe_dir) {
  // gettext ignores LANGUAGE while the messages' locale is "C", which it is when no locale is set
  // or the one set has not been generated on this system. C.UTF-8 is always there and lets
  // LANGUAGE choose; without LANGUAGE it still means the English source.
  const char* chosen = std::setlocale(LC_MESSAGES, "");
  if (!chosen || (IsC(chosen) && !AskedForC())) {
    if (!chosen) UseNamedLanguage();
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  const std::string beside = exe_dir + "locale/";
  const std::string dir = IsDir(beside) ? beside : exe_dir + KIRPO_LOCALE_FROM_BINDIR + "/";
  bindtextdomain(kDomain, dir.c_str());
  // The text is drawn with SDL_ttf, which reads UTF-8 whatever the locale's character set.
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
  return dir;
}

const char* Tr(const char* english) { return dgettext(kDomain, english); }

const char* TrPlural(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kDomain, singular, plural, n);
}

std::string TrWith(const char* english, std::initializer_list<std::string> args) {
  const std::string pattern = Tr(english);
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string CatalogueLanguage() {
  // gettext answers the empty text with the header of the catalogue it chose, if any.
  const std::string header = dgettext(kDomain, "");
  const std::string key = "Language: ";
  const size_t at = header.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return header.substr(start, header.find('\n', start) - start);
}

std::string TranslatedFile(const std::string& dir, const std::string& name) {
  const std::string language = CatalogueLanguage();
  const size_t dot = name.rfind('.');
  if (!language.empty() && dot != std::string::npos) {
    // "de_AT" first, then "de".
    for (const std::string& code : {language, language.substr(0, language.find('_'))}) {
      struct stat st {};
      const std::string path = dir + name.substr(0, dot) + "." + code + name.substr(dot);
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
  }
  return dir + name;
}

}  // namespace kirpo
