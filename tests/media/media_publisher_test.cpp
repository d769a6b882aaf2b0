#include "media/media_publisher.h"

#include <sstream>

#include <gtest/gtest.h>

#include "diag/warnings.h"
#include "image_fixtures.h"
#include "media/gedzip.h"
#include "media_fixtures.h"
#include "records/record_index.h"
#include "test_util.h"
#include "zip_fixtures.h"

namespace kinloom::testing {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  WriteFile(path, bytes);
}

MediaReference Ref(std::string file, std::string title = {}) {
  MediaReference r;
  r.files.push_back(MediaFile{std::move(file), {}, {}, {}});
  r.title = std::move(title);
  return r;
}

std::vector<std::string> MediaFiles() {
  std::vector<std::string> names;
  if (!fs::exists("site/media")) return names;
  for (const auto& e : fs::directory_iterator("site/media")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MediaPublisherTest, OnlyMediaInsideTheRootsAreCopiedEachMissingOneWarnedOnce) {
  ScopedTempDir dir;
  const std::string jpeg = HalfWhiteJpeg(300, 200);
  Put("family/family.ged", "0 HEAD\n0 TRLR\n");
  Put("family/Multimedia/Louis.jpg", jpeg);
  Put("family/same-bytes.jpg", jpeg);
  Put("family/renamed.jpg", "a text file, whatever its name says\n");
  Put("family/page.jpg", "<html><body><script>fetch('/')</script></body></html>");
  Put("family/program.jpg", std::string("\x7F"
                                        "ELF\x02\x01\x01\0\0\0",
                                        10));
  Put("family/anthem.mp3", kMp3Head + std::string(100, 'm'));
  Put("secret/passwd.jpg", jpeg);
  fs::create_symlink("../secret/passwd.jpg", "family/link.jpg");
  Put("photos/Pictures/Anne.jpg", HalfWhiteJpeg(40, 60));
  fs::create_directories("site");

  std::ostringstream err;
  Warnings warnings(&err, true);
  MediaPublisher media(MediaRoots{"family", "photos", nullptr}, "site", warnings);

  const ShownMedia louis = media.Show(Ref("Multimedia\\Louis.jpg", "Louis <XIV>"), "@I1@");
  EXPECT_EQ(louis.title, "Louis <XIV>");
  EXPECT_FALSE(louis.remote);
  EXPECT_EQ(louis.kind, MediaKind::kImage);
  ASSERT_TRUE(louis.small && louis.large);
  EXPECT_EQ(louis.large->width, 300);
  EXPECT_EQ(louis.large->height, 200);
  EXPECT_LE(louis.small->width, 200);
  EXPECT_TRUE(louis.address.starts_with("media/")) << louis.address;
  EXPECT_EQ(ReadFile("site/" + louis.address), jpeg);

  // The same bytes under another name, and the same file again: one copy.
  EXPECT_EQ(media.Show(Ref("same-bytes.jpg"), "@I2@").address, louis.address);
  EXPECT_EQ(media.Show(Ref("/old/disk/Multimedia/Louis.jpg"), "@I3@").address, louis.address);
  const ShownMedia anne = media.Show(Ref("C:\\Users\\Ann\\Pictures\\Anne.jpg"), "@I4@");
  EXPECT_EQ(anne.title, "Anne.jpg");
  EXPECT_EQ(anne.large->height, 60);
  const ShownMedia anthem = media.Show(Ref("anthem.mp3", "Anthem"), "@S1@");
  EXPECT_EQ(anthem.kind, MediaKind::kAudio);
  EXPECT_EQ(anthem.mime, "audio/mpeg");
  EXPECT_FALSE(anthem.small);

  const ShownMedia remote = media.Show(Ref(" https://example.org/a b.jpg "), "@I5@");
  EXPECT_TRUE(remote.remote);
  EXPECT_EQ(remote.address, "https://example.org/a b.jpg");

  // A text file is linked as the text it is, whatever its name says.
  const ShownMedia renamed = media.Show(Ref("renamed.jpg"), "@I9@");
  EXPECT_EQ(renamed.mime, "text/plain");
  EXPECT_TRUE(renamed.address.ends_with(".txt")) << renamed.address;
  EXPECT_FALSE(renamed.large);

  for (const char* unusable : {"missing.jpg", "page.jpg", "program.jpg", "link.jpg",
                               "../secret/passwd.jpg", "Multimedia/../../secret/passwd.jpg"}) {
    SCOPED_TRACE(unusable);
    const ShownMedia shown = media.Show(Ref(unusable, "Kept title"), "@I6@");
    EXPECT_EQ(shown.address, "");
    EXPECT_EQ(shown.title, "Kept title");
    // Asked for again: no second warning.
    media.Show(Ref(unusable), "@I7@");
  }
  MediaReference gone;
  gone.record = "O9";
  gone.missing = true;
  EXPECT_EQ(media.Show(gone, "@I8@").address, "");

  EXPECT_EQ(warnings.count("media"), 7) << err.str();
  EXPECT_NE(err.str().find("\"missing.jpg\" (@I6@) was not found"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("\"page.jpg\" (@I6@) is no picture"), std::string::npos);
  EXPECT_NE(err.str().find("\"link.jpg\" (@I6@) leads outside"), std::string::npos);
  EXPECT_NE(err.str().find("@O9@ (@I8@) names no media record"), std::string::npos);
  EXPECT_EQ(media.unresolved(), 7u);

  // One copy of each file and two thumbnails of each picture, nothing of
  // secret/, no markup and no program.
  EXPECT_EQ(MediaFiles().size(), 1u + 2u + 1u + 2u + 1u + 1u);
  for (const std::string& name : MediaFiles()) {
    const std::string bytes = ReadFile("site/media/" + name);
    EXPECT_EQ(bytes.find("<script>"), std::string::npos) << name;
    EXPECT_FALSE(
        bytes.starts_with("\x7F"
                          "ELF"))
        << name;
  }
}

TEST(MediaPublisherTest, ArchiveEntriesComeFirstAndABombIsNotPublished) {
  ScopedTempDir dir;
  const std::string jpeg = HalfWhiteJpeg(120, 80);
  MakeZip("family.gdz",
          {{"gedcom.ged", "0 HEAD\n0 TRLR\n"},
           {"media/Louis XIV.jpg", jpeg},
           {"media/voice.oga", kOgaHead},
           {"media/captions.vtt", kVttText},
           {"media/bomb.png", PngClaiming(100'000, 100'000)},
           {"media/notes.html", "<script>alert(1)</script>"}},
          true);
  Put("media/beside.jpg", HalfWhiteJpeg(10, 10));  // beside the archive
  fs::create_directories("site");
  const std::unique_ptr<Gedzip> zip = Gedzip::Open("family.gdz");
  std::ostringstream err;
  Warnings warnings(&err, true);
  MediaPublisher media(MediaRoots{".", "", zip.get()}, "site", warnings);

  const ShownMedia louis = media.Show(Ref("media/Louis%20XIV.jpg"), "@O1@");
  EXPECT_EQ(louis.title, "Louis XIV.jpg");
  ASSERT_TRUE(louis.large);
  EXPECT_EQ(louis.large->width, 120);
  EXPECT_EQ(ReadFile("site/" + louis.address), jpeg);
  EXPECT_EQ(media.Show(Ref("media/voice.oga"), "@O2@").mime, "audio/ogg");
  EXPECT_EQ(media.Show(Ref("media/captions.vtt"), "@O3@").mime, "text/vtt");
  EXPECT_NE(media.Show(Ref("media/beside.jpg"), "@O4@").address, "");

  // An image bomb is linked without thumbnails; markup is never published.
  const ShownMedia bomb = media.Show(Ref("media/bomb.png"), "@O5@");
  EXPECT_NE(bomb.address, "");
  EXPECT_FALSE(bomb.large);
  EXPECT_EQ(media.Show(Ref("media/notes.html"), "@O6@").address, "");
  EXPECT_NE(err.str().find("\"media/bomb.png\" (@O5@) holds more pixels than an image may; linked "
                           "without a thumbnail"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("\"media/notes.html\" (@O6@) is no picture"), std::string::npos);
  EXPECT_EQ(warnings.count("media"), 2);
}

TEST(MediaPublisherTest, TheStepBeforeThePagesResolvesEveryRecordsMediaOnce) {
  ScopedTempDir dir;
  Put("family/a.jpg", HalfWhiteJpeg(30, 20));
  Put("family/b.mp3", kMp3Head);
  Put("family/c.jpg", HalfWhiteJpeg(30, 30));  // linked by a hidden person and a shown one
  fs::create_directories("site");
  const std::string text = Lines({
      "0 HEAD",
      "0 @I1@ INDI",
      "1 OBJE @O1@",
      "1 BIRT",
      "2 SOUR @S1@",
      "3 OBJE",
      "4 FILE b.mp3",
      "0 @I2@ INDI",
      "1 OBJE",
      "2 FILE gone.jpg",
      "0 @HIDDEN@ INDI",
      "1 OBJE",
      "2 FILE hidden-missing.jpg",
      "1 OBJE @O2@",
      "0 @I3@ INDI",
      "1 OBJE @O2@",
      "0 @F1@ FAM",
      "1 MARR",
      "2 OBJE @O1@",
      "0 @S1@ SOUR",
      "1 OBJE",
      "2 FILE https://example.org/scan.pdf",
      "0 @O1@ OBJE",
      "1 FILE a.jpg",
      "2 TITL Portrait",
      "0 @O2@ OBJE",
      "1 FILE c.jpg",
      "0 TRLR",
  });
  const RecordIndex index = IndexRecords(text);
  const TextRecordSource source(text);
  const RecordStore store(index, source, AtSignRule::kLeading);
  std::ostringstream err;
  Warnings warnings(&err, true);
  MediaPublisher media(MediaRoots{"family", "", nullptr}, "site", warnings);
  ResolveSiteMedia(index, store, media, [](std::string_view xref) { return xref != "HIDDEN"; });
  EXPECT_EQ(media.published(), 2u);
  EXPECT_EQ(warnings.count("media"), 1) << err.str();
  EXPECT_NE(err.str().find("\"gone.jpg\" (@I2@) was not found"), std::string::npos) << err.str();

  // The pages find what the step resolved, and nothing more.
  const RecordTree person = store.Find("I1");
  const std::vector<int> lines = MediaLinesBelow(person, person.root());
  ASSERT_EQ(lines.size(), 2u);
  const ShownMedia portrait = *media.Find(MediaReferenceOf(person, lines[0], store.Lookup()));
  EXPECT_EQ(portrait.title, "Portrait");
  ASSERT_TRUE(portrait.large);
  EXPECT_EQ(portrait.large->width, 30);
  EXPECT_EQ(media.Find(MediaReferenceOf(person, lines[1], store.Lookup()))->mime, "audio/mpeg");
  EXPECT_FALSE(media.Find(Ref("hidden-missing.jpg")));
  EXPECT_EQ(media.Find(Ref("family/a.jpg"))->address, "");
  EXPECT_EQ(media.Find(Ref("https://example.org/scan.pdf"))->address,
            "https://example.org/scan.pdf");
  // A media record that a hidden person links is published for nobody.
  const RecordTree other = store.Find("I3");
  EXPECT_FALSE(
      media.Find(MediaReferenceOf(other, MediaLinesBelow(other, other.root())[0], store.Lookup())));
  EXPECT_EQ(MediaFiles().size(), 4u);  // a.jpg, its thumbnails, b.mp3
}

}  // namespace
}  // namespace kinloom::testing
