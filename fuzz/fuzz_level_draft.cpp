// A level file opened in the editor: read back for editing or refused with its line, never a crash.
// What the editor takes it writes again, and that file opens to the same level.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/LevelDraft.h"

using namespace kirpo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto draft = LevelDraft::FromLevelFile(text, &error);
  if (!draft) {
    if (error.empty()) std::abort();  // refused without saying why
    return 0;
  }
  const std::string written = draft->ToLevelFile();
  const auto again = LevelDraft::FromLevelFile(written, &error);
  if (!again || again->ToLevelFile() != written) std::abort();
  return 0;
}
