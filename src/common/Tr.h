#pragma once
#include <initializer_list>
#include <string>

namespace kirpo {

// The player's texts in the player's language, through gettext's "kirpo" catalogue. English is the
// source language: a text without a translation shows as written.

// Chooses the language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and the
// catalogues' folder: locale/ beside the executable (the build tree), else the installation's
// share/locale/. Only the messages follow the language; numbers, character classes and sorting
// stay as they were, so the files the game writes read the same in every language.
// Returns the catalogues' folder.
std::string InitTranslations(const std::string& exe_dir);

// The translation of an English text, or the text itself.
const char* Tr(const char* english);

// The translation of an English text that names a count, in the form the language uses for n
// ("1 attempt", "2 attempts"); English knows one and many.
const char* TrPlural(const char* singular, const char* plural, unsigned long n);

// The translation of an English text with "%s" places, filled with args in their order. The places
// keep gettext's c-format mark, so msgfmt --check refuses a translation that loses or adds one.
// A missing argument leaves its place empty; an argument's own "%s" is never filled.
std::string TrWith(const char* english, std::initializer_list<std::string> args);

// The language of the catalogue Tr() reads ("de"), or empty when the texts are the English source.
std::string CatalogueLanguage();

// dir + name in the catalogue's language when that file exists ("help.de.html" for "help.html"),
// else dir + name: a page follows the same choice of language as the texts around it.
std::string TranslatedFile(const std::string& dir, const std::string& name);

}  // namespace kirpo

// Marks a text for the catalogue where it is only named (a table of labels); Tr() translates it
// where it is shown.
#define N_(english) english
