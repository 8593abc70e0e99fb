/*
 * Tests a ZIP reader that opens an archive with a limit on the entry count and lists its entries.
 * It passes each entry's contents in pieces to a callback. Open returns null and fills the reason
 * string when it refuses a file. When the declared count exceeds the limit, it still opens but
 * lists no entries. Archives come from libzip, from a hand-built ZIP64 file of a streaming writer,
 * and from thousands of randomly damaged copies of a good file.
 */
#include "platform/ZipArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "support/TempDir.h"

namespace kirpo {
namespace {

// Appends every piece the callback receives, in order, so the result is the whole entry.
std::string ReadAll(const ZipArchive& zip, const ZipEntry& e) {
  std::string out;
  zip.Read(e, [&](const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); });
  return out;
}

// A package as another ZIP library writes it: stored and deflated entries, a folder, a link and
// an archive comment that moves the end record away from the file's end.
TEST(ZipArchive, ReadsWhatAnotherLibraryWrote) {
  test::TempDir dir;
  const std::string path = dir.File("p.zip");
  std::string big;
  // i * 7 % 26 repeats every 26 bytes, so the text deflates well but is still 200000 bytes when
  // read back.
  for (int i = 0; i < 200000; ++i) big += static_cast<char>('a' + i * 7 % 26);  // several read pieces
  const std::vector<std::pair<std::string, std::string>> files = {
      {"generatedfigures_0.txt", "level"}, {"sub/big.txt", big}, {"empty.txt", ""}};
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& [name, content] = files[i];
    const zip_int64_t at = zip_file_add(za, name.c_str(), zip_source_buffer(za, content.data(), content.size(), 0), 0);
    ASSERT_GE(at, 0);
    // The first entry is stored and the rest are deflated, so both methods are read.
    zip_set_file_compression(za, static_cast<zip_uint64_t>(at), i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  ASSERT_GE(zip_dir_add(za, "folder", 0), 0);
  // A link's contents are its 11-byte target path. The Unix mode S_IFLNK in the upper 16 bits of
  // the external attributes marks it as a link.
  const zip_int64_t link = zip_file_add(za, "link", zip_source_buffer(za, "/etc/passwd", 11, 0), 0);
  zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(link), 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  const std::string comment = "an archive comment of some length";
  // The comment follows the end record, so the reader must search backwards for the record instead
  // of reading a fixed offset from the end.
  zip_set_archive_comment(za, comment.c_str(), static_cast<zip_uint16_t>(comment.size()));
  ASSERT_EQ(zip_close(za), 0);

  std::string why;
  const auto zip = ZipArchive::Open(path, 100, why);
  ASSERT_NE(zip, nullptr) << why;
  const auto& entries = zip->Entries();
  // Entries appear in the order they were added: the three files, then the folder, then the link.
  ASSERT_EQ(entries.size(), 5u);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(entries[i].name, files[i].first);
    EXPECT_EQ(ReadAll(*zip, entries[i]), files[i].second) << files[i].first;
  }
  EXPECT_EQ(entries[3].name, "folder/");
  EXPECT_FALSE(entries[2].symbolic_link);
  EXPECT_TRUE(entries[4].symbolic_link);

  // A limit of 4 against the 5 declared entries.
  const auto few = ZipArchive::Open(path, 4, why);
  ASSERT_NE(few, nullptr);
  EXPECT_EQ(few->DeclaredEntries(), 5u);
  EXPECT_TRUE(few->Entries().empty()) << "too many: the table is not read";
}

// These three helpers append integers little-endian, as every ZIP field is stored.
void Put16(std::string& s, uint32_t v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8 & 0xFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }
void Put64(std::string& s, uint64_t v) { Put32(s, static_cast<uint32_t>(v)), Put32(s, static_cast<uint32_t>(v >> 32)); }

// A streaming writer knows no sizes before the data: it writes a data descriptor after the
// entry and gives the sizes and the offset in a ZIP64 field of the central directory.
TEST(ZipArchive, ReadsZip64SizesOfAStreamingWriter) {
  const std::string name = "streamed.txt", content = "written without knowing its size";
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                                   static_cast<uInt>(content.size())));
  std::string f;
  // Local header: version 45 (needed for ZIP64), flag bit 8 announcing a data descriptor after the
  // data, method 0 (stored), and zero time, date and CRC.
  Put32(f, 0x04034b50), Put16(f, 45), Put16(f, 8), Put16(f, 0), Put32(f, 0), Put32(f, 0);
  // 0xFFFFFFFF sizes defer to ZIP64. The local header carries no extra field, so the reader must
  // take sizes from the central directory.
  Put32(f, 0xFFFFFFFF), Put32(f, 0xFFFFFFFF), Put16(f, static_cast<uint32_t>(name.size())), Put16(f, 0);
  f += name + content;
  // Data descriptor with its signature, the CRC and two 64-bit sizes.
  Put32(f, 0x08074b50), Put32(f, crc), Put64(f, content.size()), Put64(f, content.size());
  const size_t central = f.size();
  // Central directory header; 3 in the upper byte of "version made by" marks Unix attributes.
  Put32(f, 0x02014b50), Put16(f, 3u << 8 | 45), Put16(f, 45), Put16(f, 8), Put16(f, 0), Put32(f, 0), Put32(f, crc);
  // The extra field length is 4 bytes of ZIP64 tag and length plus three 8-byte values.
  Put32(f, 0xFFFFFFFF), Put32(f, 0xFFFFFFFF), Put16(f, static_cast<uint32_t>(name.size())), Put16(f, 4 + 24);
  // Comment length, disk, internal attributes, a regular file's mode, and a 0xFFFFFFFF offset that
  // must be taken from the ZIP64 field.
  Put16(f, 0), Put16(f, 0), Put16(f, 0), Put32(f, 0100644u << 16), Put32(f, 0xFFFFFFFF);
  f += name;
  // ZIP64 extra field (id 1): uncompressed size, compressed size and local header offset 0.
  Put16(f, 0x0001), Put16(f, 24), Put64(f, content.size()), Put64(f, content.size()), Put64(f, 0);
  const size_t central_size = f.size() - central;
  // The plain end record is enough here because one entry and these offsets fit in its fields.
  Put32(f, 0x06054b50), Put16(f, 0), Put16(f, 0), Put16(f, 1), Put16(f, 1);
  Put32(f, static_cast<uint32_t>(central_size)), Put32(f, static_cast<uint32_t>(central)), Put16(f, 0);

  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir.File("s.zip"), f.data(), f.size()));
  std::string why;
  const auto zip = ZipArchive::Open(dir.File("s.zip"), 10, why);
  ASSERT_NE(zip, nullptr) << why;
  ASSERT_EQ(zip->Entries().size(), 1u);
  EXPECT_EQ(zip->Entries()[0].size, content.size());
  EXPECT_EQ(ReadAll(*zip, zip->Entries()[0]), content);
}

// Whatever a damaged package holds, the reader refuses it or reads at most what each entry
// declares: no crash, no endless loop, no unbounded memory.
TEST(ZipArchive, DamagedArchivesAreRefusedOrReadWithinTheirDeclaredSizes) {
  test::TempDir dir;
  const std::string good_path = dir.File("good.zip");
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
  int err = 0;
  zip_t* za = zip_open(good_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  zip_file_add(za, "a.txt", zip_source_buffer(za, text.data(), text.size(), 0), 0);
  const zip_int64_t stored = zip_file_add(za, "b.txt", zip_source_buffer(za, text.data(), 3000, 0), 0);
  zip_set_file_compression(za, static_cast<zip_uint64_t>(stored), ZIP_CM_STORE, 0);
  ASSERT_EQ(zip_close(za), 0);
  std::vector<uint8_t> good;
  ASSERT_TRUE(ReadFileBytes(good_path, good));

  // A fixed seed makes every run damage the files the same way.
  std::mt19937 rng(96);
  int opened = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    // One to four random bytes are overwritten, and every fifth round the file is also cut to a
    // random length.
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
    if (round % 5 == 0) bytes.resize(rng() % bytes.size());
    const std::string path = dir.File("bad.zip");
    ASSERT_TRUE(WriteFileAtomically(path, bytes.data(), bytes.size()));
    std::string why;
    const auto zip = ZipArchive::Open(path, 10, why);
    if (!zip) {
      EXPECT_FALSE(why.empty());
      ++refused;
      continue;
    }
    ++opened;
    for (const ZipEntry& e : zip->Entries()) {
      uint64_t got = 0;
      try {
        zip->Read(e, [&](const uint8_t*, size_t n) { got += n; });
        EXPECT_EQ(got, e.size) << "a read that ends well yields the declared size";
      } catch (const std::runtime_error& ex) {
        // A read that fails partway must not have delivered more bytes than the entry declares.
        EXPECT_LE(got, e.size) << ex.what();
      }
    }
  }
  // Both counts above zero show that the rounds reached the entry-reading path as well as refusal.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace kirpo
