#include "shell/Install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "common/Errors.h"
#include "common/Tr.h"
#include "platform/FileUtil.h"
#include "platform/ZipArchive.h"
#include "settings/Settings.h"

namespace kirpo {

namespace {
namespace fs = std::filesystem;
const char* const kCrLf = "\r\n";
const char* const kStagingPrefix = ".unpacking-";

[[noreturn]] void InstallError(std::string diagnostics) {
  // TRANSLATORS: the lines of the message under a failed installation's report; the three lines
  // from "Please make a screenshot of" to "to the author of this app:" form one sentence.
  for (const char* line : {" ", N_("ERROR - Installation cannot proceed!"), " ", N_("Please make a screenshot of"),
                           N_("this msg and mail it"), N_("to the author of this app:"), " ",
                           "--> support@kirpo-game.example", " ", N_("Thank you for your support!")})
    diagnostics += std::string(*line == ' ' || *line == '-' ? line : Tr(line)) + kCrLf;
  throw FatalErrorException(2, diagnostics, true);
}

std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

// An entry may only name a file or folder below the data folder: no absolute path, no "..",
// no symbolic link, nothing a package could use to write elsewhere.
void CheckEntry(const ZipEntry& entry) {
  const std::string& name = entry.name;
  if (name.empty()) throw std::runtime_error("Package entry without a name");
  if (name[0] == '/' || name[0] == '\\' || name.find('\\') != std::string::npos ||
      (name.size() > 1 && name[1] == ':'))
    throw std::runtime_error("Package entry with an absolute path: " + name);
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == ".." || part == ".") throw std::runtime_error("Package entry leaves the data folder: " + name);
    start = end + 1;
  }
  if (entry.symbolic_link) throw std::runtime_error("Package entry is a symbolic link: " + name);
}

// Reads the table of contents and refuses, before anything is written, a package whose entries
// would leave the data folder or exceed the bounds.
std::vector<const ZipEntry*> ListEntries(const ZipArchive& zip) {
  const uint64_t count = zip.DeclaredEntries();
  if (count > PackageMaxEntries)
    throw std::runtime_error("The package has " + std::to_string(count) + " entries, more than the " +
                             std::to_string(PackageMaxEntries) + " a Kirpo package may hold");
  std::vector<const ZipEntry*> files;
  std::set<std::string> file_names, folder_names;
  uint64_t total = 0;
  for (const ZipEntry& entry : zip.Entries()) {
    const std::string& name = entry.name;
    CheckEntry(entry);
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
      folder_names.insert(name.substr(0, slash));
    if (name.back() == '/') continue;
    if (entry.size > PackageMaxEntrySize)
      throw std::runtime_error("Package entry " + name + " unpacks to " + Megabytes(entry.size) + ", more than the " +
                               Megabytes(PackageMaxEntrySize) + " an entry may have");
    total += entry.size;
    if (total > PackageMaxTotalSize)
      throw std::runtime_error("The package unpacks to more than the " + Megabytes(PackageMaxTotalSize) +
                               " a Kirpo package may have");
    if (!file_names.insert(name).second) throw std::runtime_error("Package entry twice in the package: " + name);
    files.push_back(&entry);
  }
  for (const std::string& f : file_names)
    if (folder_names.count(f)) throw std::runtime_error("Package entry is both a file and a folder: " + f);
  if (!file_names.count(InstallMarker)) throw std::runtime_error(std::string("The package lacks ") + InstallMarker);
  return files;
}

void CheckFreeSpace(const std::string& data_dir, const std::vector<const ZipEntry*>& files) {
  uint64_t needed = 0;
  for (const ZipEntry* f : files) needed += f->size;
  struct statvfs vfs;
  if (::statvfs(data_dir.c_str(), &vfs) != 0) return;  // the writes themselves will tell
  const uint64_t free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  if (free_bytes < needed)
    throw std::runtime_error(TrWith("Not enough free disk space for Kirpo's data in %s: it needs %s, %s are free. "
                                    "Free some space, then start Kirpo again.",
                                    {data_dir, Megabytes(needed), Megabytes(free_bytes)}));
}

// Streams one entry to its file, so memory stays bounded whatever the entry's size; the reader
// stops as soon as the entry yields more than its header says.
void ExtractEntry(const ZipArchive& zip, const ZipEntry& entry, const fs::path& target) {
  fs::create_directories(target.parent_path());
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(DescribeWriteError(target.string(), errno));
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{fd};
  zip.Read(entry, [&](const uint8_t* buf, size_t n) {
    for (const uint8_t* p = buf; p < buf + n;) {
      const ssize_t w = ::write(fd, p, static_cast<size_t>(buf + n - p));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) throw std::runtime_error(DescribeWriteError(target.string(), w < 0 ? errno : ENOSPC));
      p += w;
    }
  });
  if (::fdatasync(fd) != 0) throw std::runtime_error(DescribeWriteError(target.string(), errno));
  closer.fd = -1;
  if (::close(fd) != 0) throw std::runtime_error(DescribeWriteError(target.string(), errno));
}

// Moves an unpacked file into the data folder. A folder standing where the file belongs (left by
// a damaged package or made by hand) is in the way of every later installation, so it goes.
void MoveIntoPlace(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (ec) throw std::runtime_error(ExplainFolderProblem(to.parent_path().string() + "/"));
  if (fs::is_directory(fs::symlink_status(to, ec))) fs::remove_all(to);
  if (::rename(from.c_str(), to.c_str()) != 0) throw std::runtime_error(DescribeWriteError(to.string(), errno));
}

// A staging folder whose unpacking was killed stays behind; a later start removes it.
void RemoveStaleStaging(const std::string& data_dir) {
  std::error_code ec;
  for (fs::directory_iterator it(data_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const long pid = PidInName(it->path().filename().string(), kStagingPrefix);
    if (pid == 0 || pid == ::getpid() || ProcessAlive(pid)) continue;
    std::error_code rm;
    fs::remove_all(it->path(), rm);
  }
}
}  // namespace

std::string PackageDir(const std::string& exe_dir) {
  if (FileExists(exe_dir + PackageName)) return exe_dir;
  const std::string shared = (fs::path(exe_dir) / KIRPO_PACKAGE_FROM_BINDIR).lexically_normal().string() + "/";
  return FileExists(shared + PackageName) ? shared : exe_dir;
}

bool CheckInstallation(const std::string& exe_dir, const std::string& data_dir) {
  WriteLog(" ");
  std::string diag;
  RemoveStaleStaging(data_dir);
  if (FileExists(data_dir + InstallMarker)) return true;
  diag += "InstallPath: " + exe_dir + kCrLf;
  diag += std::string("Filename: ") + PackageName + kCrLf;
  const std::string package = exe_dir + PackageName;
  const bool exists = FileExists(package);
  diag += std::string("File exists: ") + BoolToYesNo(exists) + kCrLf;
  if (!exists) InstallError(diag);
  diag += "AppData: " + data_dir + kCrLf;

  std::string why;
  const std::unique_ptr<ZipArchive> zip = ZipArchive::Open(package, PackageMaxEntries, why);
  diag += std::string("Zip is valid: ") + BoolToYesNo(zip != nullptr) + kCrLf;
  if (!zip) InstallError(diag + why + kCrLf);

  const fs::path staging = fs::path(data_dir) / (kStagingPrefix + std::to_string(::getpid()));
  try {
    diag += std::string("Zip open is ok") + kCrLf;
    const std::string folder_problem = ExplainFolderProblem(data_dir);
    if (!folder_problem.empty()) throw std::runtime_error(folder_problem);
    const std::vector<const ZipEntry*> files = ListEntries(*zip);
    CheckFreeSpace(data_dir, files);
    // Everything goes to a staging folder first and is moved into place afterwards, the marker
    // file last: an interrupted unpacking never leaves a marker over incomplete data.
    fs::remove_all(staging);
    fs::create_directories(staging);
    std::vector<std::string> names;
    for (const ZipEntry* f : files) {
      ExtractEntry(*zip, *f, staging / f->name);
      names.push_back(f->name);
    }
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n != InstallMarker; });
    for (const std::string& name : names) MoveIntoPlace(staging / name, fs::path(data_dir) / name);
    fs::remove_all(staging);
    if (!FileExists(data_dir + InstallMarker)) throw std::runtime_error(std::string("The package lacks ") + InstallMarker);
    diag += std::string("Zip ExtractAll is ok") + kCrLf;
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove_all(staging, ec);
    diag += std::string(e.what()) + kCrLf;
    InstallError(diag);
  }
  return true;
}

}  // namespace kirpo
