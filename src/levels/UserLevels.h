#pragma once
#include <string>

namespace kirpo {

// The folder of the player's own levels inside the data folder (data_dir as the game keeps it,
// ending in its separator). Nothing is created here: a writer makes the folder when it saves.
std::string UserLevelsFolder(const std::string& data_dir);

}  // namespace kirpo
