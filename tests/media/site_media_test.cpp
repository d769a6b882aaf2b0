#include "media/site_media.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "media/gedzip.h"
#include "media_fixtures.h"
#include "test_util.h"
#include "zip_fixtures.h"

namespace kinloom::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

ThumbnailSettings Boxes(int small, int large) {
  ThumbnailSettings s;
  s.small_box = small;
  s.large_box = large;
  return s;
}

const MediaType kJpeg = *SniffMedia(kJpegHead);

TEST(SiteMediaTest, ASecondPublicationFindsEveryFileAndRewritesNone) {
  ScopedTempDir dir;
  fs::create_directory("media");
  WriteFile("louis.jpg", HalfWhiteJpeg(400, 300));
  const std::optional<SiteMedia> first =
      PublishMediaFile("media", "louis.jpg", kJpeg, std::nullopt, Boxes(40, 200));
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->small && first->large);
  EXPECT_EQ(first->thumbnails, ThumbnailStatus::kOk);
  EXPECT_EQ(std::make_pair(first->small->width, first->small->height), std::make_pair(40, 30));
  EXPECT_EQ(std::make_pair(first->large->width, first->large->height), std::make_pair(200, 150));
  EXPECT_EQ(Listing("media"),
            (std::vector<std::string>{first->file, first->large->name, first->small->name}));
  EXPECT_EQ(ReadFile("media/" + first->file), ReadFile("louis.jpg"));

  const fs::file_time_type old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const std::string& name : Listing("media")) fs::last_write_time("media/" + name, old_time);
  const std::optional<SiteMedia> again =
      PublishMediaFile("media", "louis.jpg", kJpeg, std::nullopt, Boxes(40, 200));
  ASSERT_TRUE(again && again->small && again->large);
  EXPECT_EQ(again->file, first->file);
  EXPECT_EQ(again->small->name, first->small->name);
  EXPECT_EQ(std::make_pair(again->large->width, again->large->height), std::make_pair(200, 150));
  for (const std::string& name : Listing("media"))
    EXPECT_EQ(fs::last_write_time("media/" + name), old_time) << name;

  // Another CROP or size is another thumbnail of the same copy.
  const std::optional<SiteMedia> cut =
      PublishMediaFile("media", "louis.jpg", kJpeg, ImageCrop{0, 0, 100, 100}, Boxes(40, 200));
  ASSERT_TRUE(cut && cut->large);
  EXPECT_EQ(cut->file, first->file);
  EXPECT_NE(cut->large->name, first->large->name);
  EXPECT_EQ(cut->large->width, 100);
  EXPECT_EQ(Listing("media").size(), 5u);
}

TEST(SiteMediaTest, WhatIsNoImageOrDoesNotDecodeIsCopiedWithoutThumbnails) {
  ScopedTempDir dir;
  fs::create_directory("media");
  WriteFile("anthem.mp3", kMp3Head);
  WriteFile("broken.jpg", kJpegHead);
  const std::optional<SiteMedia> audio =
      PublishMediaFile("media", "anthem.mp3", *SniffMedia(kMp3Head), std::nullopt);
  ASSERT_TRUE(audio);
  EXPECT_FALSE(audio->small || audio->large);
  EXPECT_EQ(audio->thumbnails, ThumbnailStatus::kOk);
  EXPECT_EQ(fs::path(audio->file).extension(), ".mp3");
  const std::optional<SiteMedia> broken =
      PublishMediaFile("media", "broken.jpg", kJpeg, std::nullopt);
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->small || broken->large);
  EXPECT_EQ(broken->thumbnails, ThumbnailStatus::kUndecodable);
  EXPECT_FALSE(broken->error.empty());
  EXPECT_EQ(Listing("media"), (std::vector<std::string>{broken->file, audio->file}));
  EXPECT_FALSE(
      PublishMediaFile("no-such-folder", "anthem.mp3", *SniffMedia(kMp3Head), std::nullopt));
}

TEST(SiteMediaTest, AnArchiveEntryIsPublishedAsAFileIs) {
  ScopedTempDir dir;
  fs::create_directories("from-file");
  fs::create_directories("from-zip");
  const std::string jpeg = HalfWhiteJpeg(300, 200);
  WriteFile("photo.jpg", jpeg);
  MakeZip("family.gdz", {{"gedcom.ged", "0 HEAD\n0 TRLR\n"}, {"media/photo.jpg", jpeg}}, true);
  const std::unique_ptr<Gedzip> zip = Gedzip::Open("family.gdz");
  const std::uint64_t index = *zip->FindMedia("media/photo.jpg");
  const std::optional<SiteMedia> from_zip =
      PublishGedzipEntry("from-zip", *zip, index, kJpeg, std::nullopt);
  const std::optional<SiteMedia> from_file =
      PublishMediaFile("from-file", "photo.jpg", kJpeg, std::nullopt);
  ASSERT_TRUE(from_zip && from_file && from_zip->large);
  EXPECT_EQ(from_zip->file, from_file->file);
  EXPECT_EQ(from_zip->large->name, from_file->large->name);
  EXPECT_EQ(Listing("from-zip"), Listing("from-file"));

  // Beyond what may be held in memory, an image is not published: its
  // metadata could not be looked at.
  fs::create_directories("small-cap");
  EXPECT_FALSE(
      PublishGedzipEntry("small-cap", *zip, index, kJpeg, std::nullopt, {}, jpeg.size() - 1));
  EXPECT_TRUE(Listing("small-cap").empty());
}

struct Metadata {
  int width = 0, height = 0;
  bool location = true, exif = true;
};

Metadata MetadataOf(const fs::path& path) {
  Metadata m;
  VipsImage* image = vips_image_new_from_file(path.c_str(), nullptr);
  if (image == nullptr) return m;
  m.width = vips_image_get_width(image);
  m.height = vips_image_get_height(image);
  m.exif = vips_image_get_typeof(image, VIPS_META_EXIF_NAME) != 0;
  m.location = vips_image_get_typeof(image, "exif-ifd3-GPSLatitude") != 0;
  g_object_unref(image);
  return m;
}

TEST(SiteMediaTest, APhotographThatSaysWhereItWasTakenIsCopiedWithoutSaying) {
  ScopedTempDir dir;
  fs::create_directories("media");
  fs::create_directories("from-zip");
  const std::string tagged = HalfWhiteJpeg(400, 200, 6, true);
  const std::string untagged = HalfWhiteJpeg(400, 200, 6, false);
  WriteFile("tagged.jpg", tagged);
  WriteFile("untagged.jpg", untagged);
  ASSERT_TRUE(MetadataOf("tagged.jpg").location);

  const std::optional<SiteMedia> plain =
      PublishMediaFile("media", "untagged.jpg", kJpeg, std::nullopt);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->rewritten);
  EXPECT_EQ(ReadFile("media/" + plain->file), untagged);

  const std::optional<SiteMedia> clean =
      PublishMediaFile("media", "tagged.jpg", kJpeg, std::nullopt);
  ASSERT_TRUE(clean && clean->large);
  EXPECT_TRUE(clean->rewritten);
  EXPECT_EQ(clean->type.mime, "image/jpeg");
  const Metadata copy = MetadataOf("media/" + clean->file);
  EXPECT_FALSE(copy.location);
  EXPECT_FALSE(copy.exif);
  // Turned upright, as the orientation tag went with the rest.
  EXPECT_EQ(std::make_pair(copy.width, copy.height), std::make_pair(200, 400));
  EXPECT_EQ(ReadFile("tagged.jpg"), tagged);

  // The next publication finds the rewritten copy and leaves it alone.
  const fs::file_time_type old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time("media/" + clean->file, old_time);
  const std::optional<SiteMedia> again =
      PublishMediaFile("media", "tagged.jpg", kJpeg, std::nullopt);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->file, clean->file);
  EXPECT_TRUE(again->rewritten);
  EXPECT_EQ(fs::last_write_time("media/" + clean->file), old_time);

  // From an archive alike.
  MakeZip("family.gdz", {{"gedcom.ged", "0 HEAD\n0 TRLR\n"}, {"media/tagged.jpg", tagged}}, true);
  const std::unique_ptr<Gedzip> zip = Gedzip::Open("family.gdz");
  const std::optional<SiteMedia> from_zip = PublishGedzipEntry(
      "from-zip", *zip, *zip->FindMedia("media/tagged.jpg"), kJpeg, std::nullopt);
  ASSERT_TRUE(from_zip);
  EXPECT_EQ(from_zip->file, clean->file);
  EXPECT_FALSE(MetadataOf("from-zip/" + from_zip->file).location);
}

}  // namespace
}  // namespace kinloom::testing
