#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kirpo {

// One file or folder of a ZIP archive, as its central directory describes it.
struct ZipEntry {
  std::string name;
  uint64_t size = 0;         // unpacked
  uint64_t packed_size = 0;  // as stored
  uint16_t method = 0;       // 0 stored, 8 deflated
  uint16_t flags = 0;
  uint32_t crc = 0;
  uint64_t local_offset = 0;
  bool symbolic_link = false;  // made on a Unix system with a link's mode
};

// Reads the archives the game ships its data in: stored or deflated entries, with or without
// data descriptors and with the ZIP64 sizes streaming
// writers give each entry. Only the unpacking on a first start needs it, so it is a
// small reader on zlib rather than a general ZIP library and the libraries that come with one.
class ZipArchive {
 public:
  // The archive's table of contents; nullptr and the reason in why when the file is no archive
  // this reader can read or its table is damaged. An archive of more than max_entries entries is
  // opened without reading its table: Entries() is empty and DeclaredEntries() says how many.
  static std::unique_ptr<ZipArchive> Open(const std::string& path, size_t max_entries, std::string& why);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const std::vector<ZipEntry>& Entries() const { return entries_; }
  uint64_t DeclaredEntries() const { return declared_entries_; }
  // Hands the entry's unpacked bytes to sink piece by piece, so memory stays bounded whatever its
  // size. Throws std::runtime_error when the entry is damaged: bytes beyond or short of its
  // size, a checksum that does not match, an encrypted entry or an unknown method.
  void Read(const ZipEntry& entry, const std::function<void(const uint8_t*, size_t)>& sink) const;

 private:
  explicit ZipArchive(int fd) : fd_(fd) {}
  int fd_;
  uint64_t file_size_ = 0;
  uint64_t declared_entries_ = 0;
  std::vector<ZipEntry> entries_;
};

}  // namespace kirpo
