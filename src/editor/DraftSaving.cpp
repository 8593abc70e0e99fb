/*
 * Saves the editor's drafts as level files in the player's levels folder, lists the level names
 * found there and reads one back as a draft. SaveDraft checks the draft, stops to ask before
 * overwriting an existing file unless told to replace, makes the folder and writes the text
 * atomically, and marks the draft saved only once the write has succeeded. OpenSavedLevel names
 * the draft after its file and marks it saved, so a freshly opened level counts as unchanged.
 */
#include "editor/DraftSaving.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/Tr.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"

namespace kirpo {

std::string UserLevelPath(const std::string& data_dir, const std::string& name) {
  return UserLevelsFolder(data_dir) + "/" + name + ".txt";
}

DraftSaveResult SaveDraft(LevelDraft& draft, const std::string& data_dir, bool replace) {
  DraftSaveResult result;
  // An empty reason means the draft may be saved; a refusal returns with outcome Refused and no
  // path.
  result.message = draft.WhyNotSave();
  if (!result.message.empty()) return result;
  result.path = UserLevelPath(data_dir, draft.Name());
  // The check is made only when replace is false; a yes to the question comes back here with
  // replace true.
  if (!replace && FileExists(result.path)) {
    result.outcome = DraftSaveResult::Outcome::AskToReplace;
    result.message = TrWith("\"%s\" exists already. Replace it?", {draft.Name()});
    return result;
  }
  const std::string folder = UserLevelsFolder(data_dir);
  // errno is cleared first so a MakeDirs failure that sets no errno is told apart and reported as
  // ENOTDIR.
  errno = 0;
  if (!MakeDirs(folder)) {
    result.message = DescribeWriteError(folder, errno != 0 ? errno : ENOTDIR);
    return result;
  }
  const std::string text = draft.ToLevelFile();
  if (!WriteFileAtomically(result.path, text.data(), text.size())) {
    result.message = DescribeWriteError(result.path, errno);
    return result;
  }
  // Only after a written file does the draft count as saved; a failed write leaves it changed.
  draft.MarkSaved();
  result.outcome = DraftSaveResult::Outcome::Saved;
  result.message = TrWith("Saved as %s", {result.path});
  return result;
}

std::vector<std::string> SavedLevelNames(const std::string& data_dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable folder from throwing: the loop just
  // ends, with an empty list when nothing was read.
  for (fs::directory_iterator it(UserLevelsFolder(data_dir), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".txt" || !it->is_regular_file(ec)) continue;
    // A name the editor takes holds no '.': "<name>.replay.txt" and the like are no levels of its own.
    const std::string name = p.stem().string();
    // The stem of "castle.replay.txt" is "castle.replay", which holds a '.', so WhyNotName refuses
    // it and the replay is not listed.
    if (LevelDraft::WhyNotName(name).empty()) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<LevelDraft> OpenSavedLevel(const std::string& data_dir, const std::string& name, std::string* error) {
  // No level the editor writes comes near this; a larger file is no level of its.
  constexpr size_t kLevelFileLimit = size_t(1) << 20;
  std::string text;
  // The read allows one byte past kLevelFileLimit and the size is checked again, so a text of
  // exactly 1 MiB opens and anything longer is refused as unreadable.
  if (!ReadFileText(UserLevelPath(data_dir, name), text, kLevelFileLimit + 1) || text.size() > kLevelFileLimit) {
    if (error) *error = TrWith("Cannot read the level \"%s\".", {name});
    return std::nullopt;
  }
  std::string why;
  std::optional<LevelDraft> draft = LevelDraft::FromLevelFile(text, &why);
  if (!draft) {
    if (error) *error = TrWith("The level \"%s\" cannot be edited: %s", {name, why});
    return std::nullopt;
  }
  // MarkSaved comes after SetName, so the rename does not count as an unsaved change.
  draft->SetName(name);
  draft->MarkSaved();
  return draft;
}

}  // namespace kirpo
