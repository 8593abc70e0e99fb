#include "levels/UserLevels.h"

namespace kirpo {

std::string UserLevelsFolder(const std::string& data_dir) {
  if (data_dir.empty() || data_dir.back() == '/') return data_dir + "levels";
  return data_dir + "/levels";
}

}  // namespace kirpo
