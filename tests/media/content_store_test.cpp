/*
 * Checks the SHA-256 class and the functions that store content in a directory under a name made
 * from its digest. StoreFile, StoreBytes and StoreContent differ in where the bytes come from; the
 * same bytes with the same extension lead to the same name, so a second store finds the file there
 * and writes nothing. A failed read or a missing directory yields an empty result.
 */
#include "media/content_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom::testing {
namespace {

namespace fs = std::filesystem;

std::string Sha256Of(std::string_view bytes) {
  Sha256 sha;
  sha.Update(bytes);
  return sha.HexDigest();
}

TEST(Sha256Test, MatchesThePublishedVectorsWholeOrInPieces) {
  EXPECT_EQ(Sha256Of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // This message is 56 bytes long, so the padding and the length no longer fit in its 64-byte
  // block and a second block is needed.
  EXPECT_EQ(Sha256Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  Sha256 pieces;
  // A thousand bytes are 15 blocks and 40 bytes over, so each piece leaves a part block that has
  // to be carried into the next Update.
  for (int i = 0; i < 1000; ++i) pieces.Update(std::string(1000, 'a'));
  EXPECT_EQ(pieces.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // The object starts afresh after a digest.
  pieces.Update("abc");
  EXPECT_EQ(pieces.HexDigest(), Sha256Of("abc"));
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StoreContentTest, NamesByContentStoresOnceAndLeavesAStoredFileUntouched) {
  ScopedTempDir dir;
  fs::create_directory("site");
  WriteFile("a.txt", "abc");
  WriteFile("copy-of-a.txt", "abc");
  // The name is the first 16 hex digits of the digest of "abc", then the extension.
  const std::string abc_name = "ba7816bf8f01cfea.txt";

  const std::optional<StoredFile> first = StoreFile("site", "a.txt", "txt");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, abc_name);
  EXPECT_TRUE(first->written);
  EXPECT_EQ(ReadFile("site/" + abc_name), "abc");
  struct stat st;
  ASSERT_EQ(stat(("site/" + abc_name).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // A stored file from an earlier publication keeps its modification time.
  const fs::file_time_type old_time = fs::file_time_type::clock::now() - std::chrono::hours(48);
  // Set two days back, the time would visibly jump forward if the second store rewrote the file.
  fs::last_write_time("site/" + abc_name, old_time);
  const std::optional<StoredFile> again = StoreFile("site", "copy-of-a.txt", "txt");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->name, abc_name);
  EXPECT_FALSE(again->written);
  EXPECT_EQ(fs::last_write_time("site/" + abc_name), old_time);

  const std::optional<StoredFile> bytes = StoreBytes("site", "other", "webp");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->name, ContentName(Sha256Of("other"), "webp"));
  // No temporary file stays behind, and the originals are as they were.
  EXPECT_EQ(Listing("site"), (std::vector<std::string>{abc_name, bytes->name}));
  EXPECT_EQ(ReadFile("a.txt"), "abc");
}

TEST(StoreContentTest, ContentThatCannotBeReadStoresNothing) {
  ScopedTempDir dir;
  fs::create_directory("site");
  EXPECT_FALSE(StoreFile("site", "no-such-file.jpg", "jpg"));
  EXPECT_FALSE(StoreContent("site", "jpg", [](const std::function<void(std::string_view)>& sink) {
    // Bytes have already gone to the sink when the producer reports failure, so the part written
    // must be removed again; the empty listing below proves it.
    sink("half a file");
    return false;
  }));
  EXPECT_FALSE(StoreBytes("no-such-site", "abc", "txt"));
  EXPECT_TRUE(Listing("site").empty());
}

}  // namespace
}  // namespace kinloom::testing
