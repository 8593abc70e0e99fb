/*
 * Scans the player's levels folder, judges each level file by its name, its size and a trial load
 * through the level loader, and registers the playable ones in a registry local to this file that
 * maps numbers from UserLevelBase up to paths and shown names. ScanUserLevels filters and sorts
 * the file names, builds one LevelScene that keeps figure sizes only, and for each file records
 * the first check that fails. LoadError empties the scene's sprite list around every load, so one
 * file's sprites never reach the next file's check. A number is a registry index plus
 * UserLevelBase, and nothing here removes an entry, so a number keeps its file for the whole run.
 */
#include "levels/UserLevels.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/Errors.h"
#include "common/Tr.h"
#include "levels/LevelLoader.h"
#include "levels/LevelScene.h"

namespace kirpo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLevelSuffix = ".txt";
// This also ends in ".txt", so the scan must reject replays by name before it strips ".txt".
constexpr const char* kReplaySuffix = ".replay.txt";

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A name as it can be shown in the list: printable ASCII, cut short.
std::string Shown(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The cut counts bytes, so a multi-byte UTF-8 character shows as several '?'.
    if (out.size() >= UserLevelNameLimit) break;
    out += (c >= ' ' && c < 127) ? c : '?';
  }
  return out;
}

struct Registered {
  std::string path, name;
};
// A function-local static: it is created on first use and only grows. The entry at index i plays
// as number UserLevelBase + i.
std::vector<Registered>& Registry() {
  static std::vector<Registered> files;
  return files;
}

// The loader's verdict on one file, as the player reads it in the list: empty when it loads, else
// "<file>:<line>: <message>".
std::string LoadError(LevelScene& scene, const std::string& path) {
  // Only the file name goes into the message, never the folder.
  const std::string file = fs::path(path).filename().string();
  try {
    // The map is cleared before the load only; the list is cleared again afterwards, so the shared
    // scene holds no sprites between files.
    scene.world.ClearList();
    scene.world.ClearMap();
    // A failure before the loader reaches its first line then reports no line number.
    scene.LoadingLine = 0;
    LoadLevelFileFrom(scene, path);
    scene.world.ClearList();
    return {};
  } catch (const FatalErrorException& e) {
    const int line = scene.LoadingLine;
    scene.LoadingLine = 0;
    scene.world.ClearList();
    // The player's wording is used when the exception has one; otherwise the technical text.
    const std::string why = e.ForPlayer().empty() ? std::string(e.what()) : e.ForPlayer();
    return file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + why;
  } catch (const std::exception& e) {
    scene.world.ClearList();
    return file + ": " + e.what();
  }
}

}  // namespace

std::string UserLevelsFolder(const std::string& data_dir) {
  // For example "data/" gives "data/levels", "data" gives "data/levels", and "" gives the relative
  // "levels".
  if (data_dir.empty() || data_dir.back() == '/') return data_dir + "levels";
  return data_dir + "/levels";
}

bool IsUserLevelName(const std::string& name) {
  if (name.empty() || name.size() > UserLevelNameLimit || name[0] == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

std::vector<UserLevel> ScanUserLevels(const std::string& data_dir, const ReplayProof& prove) {
  std::vector<UserLevel> levels;
  const std::string folder = UserLevelsFolder(data_dir) + "/";
  std::error_code ec;
  std::vector<std::string> files;
  // The error_code form never throws: a missing or unreadable folder just ends the loop with ec
  // set.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // A bare ".txt" has an empty name, hence the size-4 check.
    if (!EndsWith(file, kLevelSuffix) || EndsWith(file, kReplaySuffix) || file.size() == 4) continue;
    files.push_back(file);
    // A folder of many thousand files is read no further than a generous listing would need.
    if (files.size() > size_t(UserLevelScanLimit) * 4) break;
  }
  // A listing that fails partway still returns the files gathered before the error.
  if (ec && files.empty()) return levels;
  std::sort(files.begin(), files.end());
  // Only the first 200 in name order of the files gathered (at most 801) are kept.
  if (files.size() > size_t(UserLevelScanLimit)) {
    WriteLog("levels: only the first " + std::to_string(UserLevelScanLimit) + " of the player's levels are listed");
    files.resize(size_t(UserLevelScanLimit));
  }

  // The loader needs the figures' sizes only, not their pixels; every monster is created whatever
  // the difficulty, so a fault in any line shows.
  LevelScene scene(data_dir);
  scene.figures.KeepStore = false;
  scene.figures.SizesOnly = true;
  try {
    scene.figures.LoadFigureImages(3);
  } catch (const std::exception& e) {
    WriteLog(std::string("levels: figures: ") + e.what());
  }
  scene.st.Demomode = true;

  // Counts the calls to prove. Levels past the 32nd that have a replay keep proved false.
  int proofs = 0;
  for (const std::string& file : files) {
    UserLevel l;
    // Strips ".txt", four characters.
    const std::string name = file.substr(0, file.size() - 4);
    l.name = Shown(name);
    l.path = folder + file;
    std::error_code size_ec;
    const auto size = fs::file_size(l.path, size_ec);
    // The checks are tried in order: readable, then name, then size, then load. Only the first
    // failure is recorded.
    if (!fs::is_regular_file(l.path, size_ec) || size_ec) {
      l.error = l.name + kLevelSuffix + ": " + Tr("not a readable file");
    } else if (!IsUserLevelName(name)) {
      l.error = l.name + kLevelSuffix + ": " +
                Tr("a level's name may hold only the letters a-z, digits, - and _ (at most 40, not first -)");
    } else if (size > UserLevelFileLimit) {
      // 256 * 1024 / 1024 gives "larger than 256 KB".
      l.error = file + ": " + TrWith("larger than %s KB", {std::to_string(UserLevelFileLimit / 1024)});
    } else {
      l.error = LoadError(scene, l.path);
    }
    // A broken level is not registered and keeps level -1; no replay is looked up for it.
    if (l.Playable()) {
      l.level = RegisterUserLevel(l.path);
      const std::string replay = UserLevelReplayPath(l.path);
      if (fs::is_regular_file(replay, size_ec)) l.replay_path = replay;
      if (!l.replay_path.empty() && prove && proofs < UserLevelProofLimit) {
        ++proofs;
        l.proved = prove(l);
      }
    }
    levels.push_back(std::move(l));
  }
  return levels;
}

std::string UserLevelReplayPath(const std::string& level_path) {
  // "levels/a.txt" gives "levels/a.replay.txt"; a path without ".txt" gets the whole suffix
  // appended.
  const std::string stem = EndsWith(level_path, kLevelSuffix) ? level_path.substr(0, level_path.size() - 4) : level_path;
  return stem + kReplaySuffix;
}

// There is no upper bound here: an unregistered number of 1000 or more gives an empty path and
// name.
bool IsUserLevel(int32_t level) { return level >= UserLevelBase; }

int32_t RegisterUserLevel(const std::string& path) {
  std::vector<Registered>& files = Registry();
  // The search is linear and compares exact strings, so two spellings of one file get two numbers.
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].path == path) return UserLevelBase + static_cast<int32_t>(i);
  std::string name = fs::path(path).filename().string();
  if (EndsWith(name, kLevelSuffix)) name.resize(name.size() - 4);
  files.push_back(Registered{path, Shown(name)});
  return UserLevelBase + static_cast<int32_t>(files.size() - 1);
}

std::string UserLevelPath(int32_t level) {
  const std::vector<Registered>& files = Registry();
  // Index = level - UserLevelBase; for example 1002 is the third entry.
  if (!IsUserLevel(level) || size_t(level - UserLevelBase) >= files.size()) return {};
  return files[size_t(level - UserLevelBase)].path;
}

std::string UserLevelName(int32_t level) {
  const std::vector<Registered>& files = Registry();
  if (!IsUserLevel(level) || size_t(level - UserLevelBase) >= files.size()) return {};
  return files[size_t(level - UserLevelBase)].name;
}

int32_t UserLevelNumber(const std::string& name) {
  const std::vector<Registered>& files = Registry();
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].name == name) return UserLevelBase + static_cast<int32_t>(i);
  return -1;
}

}  // namespace kirpo
