#pragma once
#include <optional>
#include <string>
#include <vector>

#include "editor/LevelDraft.h"

namespace kirpo {

// Where a level of the player's with this name is kept: <data folder>/levels/<name>.txt.
std::string UserLevelPath(const std::string& data_dir, const std::string& name);

struct DraftSaveResult {
  enum class Outcome { Saved, AskToReplace, Refused };
  Outcome outcome = Outcome::Refused;
  std::string path;
  std::string message;  // for the player: where it went, or why not
};

// Writes the draft's level file crash-safely (a temporary file renamed over the old one). A level
// of the same name is replaced only when `replace` says so; otherwise the player is asked first.
DraftSaveResult SaveDraft(LevelDraft& draft, const std::string& data_dir, bool replace);

// The names of the player's levels the editor can open (their file names are names it takes), sorted.
std::vector<std::string> SavedLevelNames(const std::string& data_dir);
// A saved level read back for editing, named after its file and counting as saved; empty with *error
// set when the file cannot be read or holds what the editor cannot show.
std::optional<LevelDraft> OpenSavedLevel(const std::string& data_dir, const std::string& name, std::string* error);

}  // namespace kirpo
