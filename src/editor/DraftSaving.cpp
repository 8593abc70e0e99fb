#include "editor/DraftSaving.h"

#include <cerrno>

#include "common/Tr.h"
#include "levels/UserLevels.h"
#include "platform/FileUtil.h"

namespace kirpo {

std::string UserLevelPath(const std::string& data_dir, const std::string& name) {
  return UserLevelsFolder(data_dir) + "/" + name + ".txt";
}

DraftSaveResult SaveDraft(LevelDraft& draft, const std::string& data_dir, bool replace) {
  DraftSaveResult result;
  result.message = draft.WhyNotSave();
  if (!result.message.empty()) return result;
  result.path = UserLevelPath(data_dir, draft.Name());
  if (!replace && FileExists(result.path)) {
    result.outcome = DraftSaveResult::Outcome::AskToReplace;
    result.message = TrWith("\"%s\" exists already. Replace it?", {draft.Name()});
    return result;
  }
  const std::string folder = UserLevelsFolder(data_dir);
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
  draft.MarkSaved();
  result.outcome = DraftSaveResult::Outcome::Saved;
  result.message = TrWith("Saved as %s", {result.path});
  return result;
}

}  // namespace kirpo
