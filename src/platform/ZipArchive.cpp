/*
 * Open finds the end record in the file's tail, checks that the central directory lies before it
 * and turns each central header into a ZipEntry, taking sizes and offsets from a ZIP64 extra field
 * where a 32-bit value is all ones. Read follows an entry's local header to its data and streams
 * it, stored or inflated, into a sink while counting bytes and building the CRC, and throws on any
 * mismatch. The archive keeps the file descriptor open for its whole life and closes it when
 * destroyed.
 */
#include "platform/ZipArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/FileUtil.h"

namespace kirpo {

namespace {

// The little-endian signatures of the end record, a central header and a local header.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
// The largest comment a 16-bit length can give, so the end record starts at most 22 + 65535 bytes
// before the file's end.
constexpr size_t kMaxComment = 65535;
// A table of contents is about 100 bytes an entry; this is far beyond any package's.
constexpr uint64_t kMaxCentralDirectory = 64ull << 20;

// Bytes are assembled low first: {0x50, 0x4b} gives 0x4b50.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
uint64_t U64(const uint8_t* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

// Short reads continue where they stopped and EINTR is retried; an error or a read of 0 bytes (end
// of file) gives false.
bool ReadAt(int fd, uint64_t offset, uint8_t* out, size_t n) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got, offset += static_cast<uint64_t>(got), n -= static_cast<size_t>(got);
  }
  return true;
}

// The sizes and offset a ZIP64 extra field holds for the fields whose 32-bit value is all ones.
bool ApplyZip64(const uint8_t* extra, size_t len, ZipEntry& e, bool size_full, bool packed_full, bool offset_full) {
  // The field is a run of records, each a 2-byte tag and a 2-byte length followed by that many
  // bytes.
  for (size_t at = 0; at + 4 <= len;) {
    const uint16_t tag = U16(extra + at), n = U16(extra + at + 2);
    if (at + 4 + n > len) return false;
    if (tag == 0x0001) {
      const uint8_t* p = extra + at + 4;
      size_t left = n;
      // The values come in the order size, packed size, offset, and only the full fields take 8
      // bytes: with only the offset full, the first 8 bytes are the offset.
      for (auto [full, field] : {std::pair{size_full, &e.size}, {packed_full, &e.packed_size}, {offset_full, &e.local_offset}}) {
        if (!full) continue;
        if (left < 8) return false;
        *field = U64(p), p += 8, left -= 8;
      }
      return true;
    }
    at += 4 + n;
  }
  // Without a 0x0001 record the entry is only accepted when none of its fields needed one.
  return !(size_full || packed_full || offset_full);
}

}  // namespace

ZipArchive::~ZipArchive() { ::close(fd_); }

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, size_t max_entries, std::string& why) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    why = "cannot open " + path;
    return nullptr;
  }
  // From here the archive owns the descriptor, so every failure return below closes it.
  std::unique_ptr<ZipArchive> zip(new ZipArchive(fd));
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kEndSize)) {
    why = "too short for a ZIP archive";
    return nullptr;
  }
  zip->file_size_ = static_cast<uint64_t>(st.st_size);
  // The end record is the last 22 bytes, or earlier by the length of an archive comment.
  const size_t tail_len = static_cast<size_t>(std::min<uint64_t>(zip->file_size_, kEndSize + kMaxComment));
  std::vector<uint8_t> tail(tail_len);
  if (!ReadAt(fd, zip->file_size_ - tail_len, tail.data(), tail_len)) {
    why = "cannot read " + path;
    return nullptr;
  }
  // Scans backward from the last position a 22-byte record fits, accepting only a signature whose
  // comment length (offset 20) ends exactly at the file's end, so signature-like bytes inside a
  // comment are passed over.
  size_t end = tail_len - kEndSize + 1;
  do {
    --end;
  } while (end > 0 && !(U32(&tail[end]) == kEndSignature && end + kEndSize + U16(&tail[end + 20]) == tail_len));
  if (U32(&tail[end]) != kEndSignature) {
    why = "no end of central directory: not a ZIP archive, or cut short";
    return nullptr;
  }
  const uint8_t* e = &tail[end];
  uint64_t count = U16(e + 10), dir_size = U32(e + 12), dir_offset = U32(e + 16);
  // Both disk numbers must be 0 and the entries on this disk must equal the total.
  if (U16(e + 4) != 0 || U16(e + 6) != 0 || U16(e + 8) != count) {
    why = "an archive spread over several files";
    return nullptr;
  }
  const uint64_t end_offset = zip->file_size_ - tail_len + end;
  // A ZIP64 end record only comes with more entries or bytes than any package of the game holds.
  if (count == 0xFFFF || dir_size == 0xFFFFFFFF || dir_offset == 0xFFFFFFFF) {
    why = "a ZIP64 archive, far larger than a package can be";
    return nullptr;
  }
  zip->declared_entries_ = count;
  // Returned without a reason in why and with Entries() empty.
  if (count > max_entries) return zip;  // the caller says so; the table is not read
  // Checked in this order so end_offset - dir_offset cannot wrap below zero.
  if (dir_size > kMaxCentralDirectory || dir_offset > end_offset || dir_size > end_offset - dir_offset) {
    why = "a central directory outside the archive";
    return nullptr;
  }
  std::vector<uint8_t> dir(static_cast<size_t>(dir_size));
  if (!ReadAt(fd, dir_offset, dir.data(), dir.size())) {
    why = "cannot read the central directory";
    return nullptr;
  }
  zip->entries_.reserve(static_cast<size_t>(count));
  size_t at = 0;
  for (uint64_t i = 0; i < count; ++i) {
    if (at + 46 > dir.size() || U32(&dir[at]) != kCentralSignature) {
      why = "a damaged central directory";
      return nullptr;
    }
    const uint8_t* h = &dir[at];
    // The name, extra field and comment follow the fixed 46 bytes in that order.
    const size_t name_len = U16(h + 28), extra_len = U16(h + 30), comment_len = U16(h + 32);
    if (at + 46 + name_len + extra_len + comment_len > dir.size()) {
      why = "a damaged central directory";
      return nullptr;
    }
    ZipEntry entry;
    entry.flags = U16(h + 8);
    entry.method = U16(h + 10);
    entry.crc = U32(h + 16);
    entry.packed_size = U32(h + 20);
    entry.size = U32(h + 24);
    entry.local_offset = U32(h + 42);
    entry.name.assign(reinterpret_cast<const char*>(h + 46), name_len);
    // The high byte of "version made by" names the host system, 3 being Unix; then the upper 16
    // bits of the external attributes hold the file mode.
    const bool made_on_unix = (U16(h + 4) >> 8) == 3;
    entry.symbolic_link = made_on_unix && S_ISLNK(static_cast<mode_t>(U32(h + 38) >> 16));
    if (!ApplyZip64(h + 46 + name_len, extra_len, entry, entry.size == 0xFFFFFFFF, entry.packed_size == 0xFFFFFFFF,
                    entry.local_offset == 0xFFFFFFFF)) {
      why = "a damaged ZIP64 field of " + entry.name;
      return nullptr;
    }
    zip->entries_.push_back(std::move(entry));
    at += 46 + name_len + extra_len + comment_len;
  }
  return zip;
}

void ZipArchive::Read(const ZipEntry& entry, const std::function<void(const uint8_t*, size_t)>& sink) const {
  const auto fail = [&](const std::string& what) { throw std::runtime_error("Package entry " + entry.name + " " + what); };
  if (entry.flags & 1) fail("is encrypted");
  if (entry.method != 0 && entry.method != 8) fail("is packed with an unknown method " + std::to_string(entry.method));
  uint8_t local[30];
  if (entry.local_offset > file_size_ || !ReadAt(fd_, entry.local_offset, local, sizeof local) ||
      U32(local) != kLocalSignature)
    fail("has a damaged header");
  // The local header's own name and extra lengths, at offsets 26 and 28, place the data; they can
  // differ from the central ones.
  const uint64_t data = entry.local_offset + sizeof local + U16(local + 26) + U16(local + 28);
  // Written as a subtraction so a huge packed_size cannot overflow the sum.
  if (data > file_size_ || entry.packed_size > file_size_ - data) fail("reaches beyond the end of the package");

  std::vector<uint8_t> in(65536), out(65536);
  uint64_t read = 0, written = 0;
  uLong crc = crc32(0, nullptr, 0);
  const auto deliver = [&](const uint8_t* bytes, size_t n) {
    written += n;
    // Checked before the sink sees the bytes, so it never receives more than entry.size.
    if (written > entry.size) fail("is longer than its header says");
    crc = crc32(crc, bytes, static_cast<uInt>(n));
    sink(bytes, n);
  };
  const auto next_piece = [&]() -> size_t {
    // At most 64 KiB a piece; 0 once every packed byte has been read.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(in.size(), entry.packed_size - read));
    if (n > 0 && !ReadAt(fd_, data + read, in.data(), n)) fail("cannot be read");
    read += n;
    return n;
  };
  if (entry.method == 0) {
    if (entry.packed_size != entry.size) fail("is stored with two different sizes");
    while (size_t n = next_piece()) deliver(in.data(), n);
  } else {
    z_stream z{};
    // Negative window bits make zlib expect raw deflate data without a zlib header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) fail("cannot be unpacked: out of memory");
    // Frees the inflate state also when fail throws.
    struct End {
      z_stream* z;
      ~End() { inflateEnd(z); }
    } end{&z};
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      if (z.avail_in == 0) {
        z.avail_in = static_cast<uInt>(next_piece());
        z.next_in = in.data();
        if (z.avail_in == 0) fail("is shorter than its header says");
      }
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) fail("is damaged: " + std::string(z.msg ? z.msg : "bad data"));
      // The output buffer is reset every round and only the bytes inflate wrote are delivered.
      deliver(out.data(), out.size() - z.avail_out);
    }
  }
  if (written != entry.size) fail("is shorter than its header says");
  if (crc != entry.crc) fail("does not match its checksum");
}

}  // namespace kirpo
