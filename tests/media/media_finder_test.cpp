#include "media/media_finder.h"

#include <gtest/gtest.h>

#include "media_fixtures.h"
#include "test_util.h"

namespace kinloom::testing {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  WriteFile(path, bytes);
}

// family/ holds the GEDCOM file, media/ is the media folder, secret/ lies
// outside both.
class MediaFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Put("family/family.ged", "0 HEAD\n0 TRLR\n");
    Put("family/Multimedia/Louis.jpg", kJpegHead);
    Put("family/a%20b.jpg", kJpegHead);
    Put("family/photos/renamed.jpg", "This is a text file, whatever its name says.\n");
    Put("family/page.jpg", "<html><body><script>fetch('/')</script></body></html>");
    Put("secret/passwd.jpg", kJpegHead);
    Put("family/.ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    Put("family/.hidden.jpg", kJpegHead);
    fs::create_symlink(".ssh/id_ed25519", "family/key.txt");
    fs::create_symlink("../secret/passwd.jpg", "family/link.jpg");
    fs::create_symlink("../secret", "family/linkdir");
    fs::create_symlink("Multimedia/Louis.jpg", "family/inside-link.jpg");
    Put("media/Pictures/Anne.jpg", kPngHead);
    Put("media/deep/a/Marie.JPG", kJpegHead);
    Put("media/dup1/Jean.jpg", kJpegHead);
    Put("media/dup2/jean.jpg", kJpegHead);
    Put("media/Louis XIV.jpg", kJpegHead);
    Put("media/voice.oga", kOgaHead);
    fs::create_symlink("../secret/passwd.jpg", "media/evil.jpg");
  }
  ScopedTempDir dir_;
};

TEST_F(MediaFinderTest, FindsOnlyMediaInsideTheRootsAndSaysWhyNot) {
  const MediaFinder finder("family", "media");
  const fs::path here = fs::canonical(".");
  const struct {
    const char* ref;
    MediaFound found;
    const char* path;  // kFound: where, from the temporary folder
    const char* mime = "image/jpeg";
  } cases[] = {
      {"Multimedia\\Louis.jpg", MediaFound::kFound, "family/Multimedia/Louis.jpg"},
      {"Multimedia/Louis.jpg", MediaFound::kFound, "family/Multimedia/Louis.jpg"},
      {"Pictures/Anne.jpg", MediaFound::kFound, "media/Pictures/Anne.jpg", "image/png"},
      {"voice.oga", MediaFound::kFound, "media/voice.oga", "audio/ogg"},
      {"a%20b.jpg", MediaFound::kFound, "family/a%20b.jpg"},
      {"Louis%20XIV.jpg", MediaFound::kFound, "media/Louis XIV.jpg"},
      {"inside-link.jpg", MediaFound::kFound, "family/Multimedia/Louis.jpg"},
      {"C:\\Users\\Ann\\Pictures\\Anne.jpg", MediaFound::kFound, "media/Pictures/Anne.jpg",
       "image/png"},
      {"file:///C:/Users/Ann/Pictures/Anne.jpg", MediaFound::kFound, "media/Pictures/Anne.jpg",
       "image/png"},
      {"\\\\server\\share\\Multimedia\\Louis.jpg", MediaFound::kFound,
       "family/Multimedia/Louis.jpg"},
      {"/home/ann/Multimedia/Louis.jpg", MediaFound::kFound, "family/Multimedia/Louis.jpg"},
      {"C:\\Old\\MARIE.jpg", MediaFound::kFound, "media/deep/a/Marie.JPG"},
      {"D:\\x\\jean.jpg", MediaFound::kAmbiguous, ""},
      {"Marie.JPG", MediaFound::kMissing, ""},  // a relative path is not looked for by its name
      {"../secret/passwd.jpg", MediaFound::kOutside, ""},
      {"Multimedia/../../secret/passwd.jpg", MediaFound::kOutside, ""},
      {"link.jpg", MediaFound::kOutside, ""},
      {"linkdir/passwd.jpg", MediaFound::kOutside, ""},
      {"C:\\x\\evil.jpg", MediaFound::kOutside, ""},
      {"/etc/passwd", MediaFound::kMissing, ""},
      // The name says nothing: a text file called ".jpg" is text.
      {"photos/renamed.jpg", MediaFound::kFound, "family/photos/renamed.jpg", "text/plain"},
      {"page.jpg", MediaFound::kNotMedia, ""},
      {"family.ged", MediaFound::kNotMedia, ""},
      {".ssh/id_ed25519", MediaFound::kOutside, ""},
      {"C:\\Users\\Ann\\.ssh\\id_ed25519", MediaFound::kOutside, ""},
      {"key.txt", MediaFound::kOutside, ""},
      {".hidden.jpg", MediaFound::kOutside, ""},
      {"ftp://example.org/a.jpg", MediaFound::kNotMedia, ""},
      {"https://example.org/a.jpg", MediaFound::kRemote, ""},
      {" HTTP://example.org/a.jpg", MediaFound::kRemote, ""},
      {"nothing.jpg", MediaFound::kMissing, ""},
      {"Multimedia", MediaFound::kMissing, ""},
      {"", MediaFound::kMissing, ""},
  };
  for (const auto& c : cases) {
    const MediaLookup lookup = finder.Find(c.ref);
    EXPECT_EQ(lookup.found, c.found) << c.ref;
    if (c.found == MediaFound::kFound) {
      EXPECT_EQ(lookup.path, here / c.path) << c.ref;
      ASSERT_TRUE(lookup.type) << c.ref;
      EXPECT_EQ(lookup.type->mime, c.mime) << c.ref;
    }
  }
}

TEST_F(MediaFinderTest, APathOfThousandsOfPartsIsMatchedByItsLastOnes) {
  const MediaFinder finder("family", "media");
  std::string deep = "C:";
  for (int i = 0; i < 20000; ++i) deep += "\\d";
  EXPECT_EQ(finder.Find(deep + "\\Multimedia\\Louis.jpg").found, MediaFound::kFound);
  EXPECT_EQ(finder.Find(deep + "\\MARIE.jpg").found, MediaFound::kFound);
}

TEST_F(MediaFinderTest, WithoutAMediaFolderOnlyTheGedcomFolderIsSearched) {
  const MediaFinder finder("family", "");
  EXPECT_EQ(finder.Find("Multimedia/Louis.jpg").found, MediaFound::kFound);
  EXPECT_EQ(finder.Find("Pictures/Anne.jpg").found, MediaFound::kMissing);
  EXPECT_EQ(finder.Find("C:\\Old\\MARIE.jpg").found, MediaFound::kMissing);
  // The media folder is no root when it does not exist.
  EXPECT_EQ(MediaFinder("family", "no-such-folder").Find("C:\\x\\Louis.jpg").found,
            MediaFound::kMissing);
}

TEST(MediaFoundKindTest, NamesTheWarningOfEachFailure) {
  EXPECT_EQ(MediaFoundKind(MediaFound::kMissing), "missing");
  EXPECT_EQ(MediaFoundKind(MediaFound::kOutside), "outside");
  EXPECT_EQ(MediaFoundKind(MediaFound::kNotMedia), "not media");
  EXPECT_EQ(MediaFoundKind(MediaFound::kAmbiguous), "ambiguous");
}

}  // namespace
}  // namespace kinloom::testing
