/*
 * Checks the thumbnail maker by building small images in memory, asking for a small and a large
 * JPEG, and decoding the results again with libvips. The checks cover size, average brightness,
 * crop handling and leftover metadata. Input goes in as bytes or as a file, and both ways must
 * agree. Failing input must come back as a status with an error text.
 */
#include "media/thumbnails.h"

#include <clocale>

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "media/media_type.h"
#include "media_fixtures.h"
#include "test_util.h"

namespace kinloom::testing {
namespace {

// The starting values make a failed decode fail the size and EXIF checks: no thumbnail is 0 wide,
// and exif starts out true.
struct Decoded {
  int width = 0, height = 0;
  double mean = -1;
  bool exif = true;
};

// What the JPEG holds, decoded again.
Decoded Decode(const Thumbnail& t) {
  Decoded d;
  // libvips reads from this buffer without copying it, and decodes pixels only when vips_avg asks
  // for them. The thumbnail must therefore stay alive until the image is released.
  VipsImage* image = vips_image_new_from_buffer(t.jpeg.data(), t.jpeg.size(), "", nullptr);
  if (image == nullptr) return d;
  d.width = vips_image_get_width(image);
  d.height = vips_image_get_height(image);
  vips_avg(image, &d.mean, nullptr);
  d.exif = vips_image_get_typeof(image, VIPS_META_EXIF_NAME) != 0;
  g_object_unref(image);
  return d;
}

// Only the two boxes are set; the pixel cap keeps its default.
ThumbnailSettings Boxes(int small, int large) {
  ThumbnailSettings s;
  s.small_box = small;
  s.large_box = large;
  return s;
}

TEST(ThumbnailsTest, TwoSizesTurnedAsTheCameraSaysCutAndWithoutMetadata) {
  const struct {
    const char* name;
    int orientation;
    // The four values are top, left, height and width, counted after the turn. {50, 200, 100,
    // nullopt} on 400 × 200 leaves rows 50 to 149 and the right 200 columns, so 200 × 100. An
    // empty height or width runs to the edge.
    std::optional<ImageCrop> crop;
    int large_w, large_h, small_w, small_h;
    double mean;  // 255: all white, 0: all black, between: both halves
  } cases[] = {
      {"as it is", 0, std::nullopt, 400, 200, 100, 50, 127.5},
      // Orientation 6: the stored 400 × 200 is shown 200 × 400 (turned a
      // quarter clockwise), the white half on top.
      {"turned", 6, std::nullopt, 200, 400, 50, 100, 127.5},
      {"the white half cut out", 0, ImageCrop{0, 0, std::nullopt, 200}, 200, 200, 100, 100, 255},
      {"the black half: the rest of the width", 0, ImageCrop{50, 200, 100, std::nullopt}, 200, 100,
       100, 50, 0},
      {"cut from the turned image", 6, ImageCrop{0, 0, 200, std::nullopt}, 200, 200, 100, 100, 255},
      {"a crop too wide is cut at the edge", 0, ImageCrop{0, 300, 10, 5000}, 100, 10, 100, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The large box of 800 exceeds every case, so the large size shows that nothing is enlarged.
    // The small box of 100 turns 400 × 200 into 100 × 50.
    const Thumbnails t =
        ThumbnailsOfBytes(HalfWhiteJpeg(400, 200, c.orientation), c.crop, Boxes(100, 800));
    ASSERT_EQ(t.status, ThumbnailStatus::kOk) << t.error;
    EXPECT_FALSE(t.crop_ignored);
    EXPECT_EQ(std::make_pair(t.large.width, t.large.height), std::make_pair(c.large_w, c.large_h));
    EXPECT_EQ(std::make_pair(t.small.width, t.small.height), std::make_pair(c.small_w, c.small_h));
    for (const Thumbnail* one : {&t.large, &t.small}) {
      ASSERT_EQ(SniffMedia(one->jpeg)->mime, "image/jpeg");
      const Decoded d = Decode(*one);
      EXPECT_EQ(std::make_pair(d.width, d.height), std::make_pair(one->width, one->height));
      // The margin of 12 leaves room for JPEG loss, yet still tells white, black and half apart.
      EXPECT_NEAR(d.mean, c.mean, 12);
      // The turn is already in the pixels; an orientation tag left behind would make viewers turn
      // the picture twice.
      EXPECT_FALSE(d.exif);
    }
  }
}

// JPEG has no alpha channel, so see-through pixels need a background. The 40 × 30 image also
// shrinks to 20 × 15, keeping its shape.
TEST(ThumbnailsTest, TransparencyBecomesWhite) {
  const Thumbnails t = ThumbnailsOfBytes(TransparentPng(40, 30), std::nullopt, Boxes(20, 800));
  ASSERT_EQ(t.status, ThumbnailStatus::kOk) << t.error;
  EXPECT_NEAR(Decode(t.large).mean, 255, 1);
  EXPECT_NEAR(Decode(t.small).mean, 255, 1);
  EXPECT_EQ(t.small.width, 20);
  EXPECT_EQ(t.small.height, 15);
}

// The crop starts at row 500 of an image 200 high, so nothing would be left. The whole image is
// used instead, and the flag tells the caller.
TEST(ThumbnailsTest, ACropOutsideTheImageIsIgnoredAndSaidSo) {
  const Thumbnails t =
      ThumbnailsOfBytes(HalfWhiteJpeg(400, 200), ImageCrop{500, 0, 10, 10}, Boxes(100, 800));
  ASSERT_EQ(t.status, ThumbnailStatus::kOk) << t.error;
  EXPECT_TRUE(t.crop_ignored);
  EXPECT_EQ(t.large.width, 400);
}

TEST(ThumbnailsTest, AFileGivesWhatItsBytesGive) {
  ScopedTempDir dir;
  const std::string jpeg = HalfWhiteJpeg(300, 300, 8);
  WriteFile("photo.jpg", jpeg);
  const Thumbnails from_file = ThumbnailsOfFile("photo.jpg", std::nullopt, Boxes(60, 120));
  const Thumbnails from_bytes = ThumbnailsOfBytes(jpeg, std::nullopt, Boxes(60, 120));
  ASSERT_EQ(from_file.status, ThumbnailStatus::kOk) << from_file.error;
  EXPECT_EQ(from_file.large.width, 120);
  EXPECT_EQ(from_file.small.width, 60);
  // Equal bytes prove more than equal sizes: a square image has the same size whether or not
  // orientation 8 was applied.
  EXPECT_EQ(from_file.large.jpeg, from_bytes.large.jpeg);
  EXPECT_EQ(from_file.small.jpeg, from_bytes.small.jpeg);
}

TEST(ThumbnailsTest, HostileAndBrokenImagesAreRefusedWithoutDecoding) {
  ScopedTempDir dir;
  const std::string bomb = PngClaiming(100000, 100000);
  ASSERT_LT(bomb.size(), 100u);
  EXPECT_EQ(ThumbnailsOfBytes(bomb, std::nullopt).status, ThumbnailStatus::kTooManyPixels);
  WriteFile("bomb.png", bomb);
  EXPECT_EQ(ThumbnailsOfFile("bomb.png", ImageCrop{}).status, ThumbnailStatus::kTooManyPixels);
  ThumbnailSettings small_cap;
  // One pixel below the 80,000 of the image, so the cap refuses the smallest possible excess.
  small_cap.max_pixels = 400 * 200 - 1;
  EXPECT_EQ(ThumbnailsOfBytes(HalfWhiteJpeg(400, 200), std::nullopt, small_cap).status,
            ThumbnailStatus::kTooManyPixels);

  // A bitmap is read only by a loader not meant for untrusted files.
  const std::string bmp(std::string_view(
      "BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0"
      "\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0"
      "\0\0\xff\0\0\xff\0\0\0\0\xff\0\0\xff\0\0",
      70));
  const std::string truncated = HalfWhiteJpeg(400, 200).substr(0, 400);
  for (const std::string& bad :
       {bmp, truncated, kJpegHead, std::string("not an image at all\n"), std::string()}) {
    const Thumbnails t = ThumbnailsOfBytes(bad, std::nullopt);
    EXPECT_EQ(t.status, ThumbnailStatus::kUndecodable) << bad.size();
    EXPECT_FALSE(t.error.empty());
    // The error must stay on one line.
    EXPECT_EQ(t.error.find('\n'), std::string::npos);
  }
  EXPECT_EQ(ThumbnailsOfFile("no-such.jpg", std::nullopt).status, ThumbnailStatus::kUndecodable);
}

TEST(ThumbnailsTest, StartingTheImageLibraryLeavesTheLocaleAlone) {
  // setlocale with a null pointer only asks. The answer is copied because a later call may
  // overwrite the returned text.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  ThumbnailsOfBytes(PngClaiming(1, 1), std::nullopt);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
}  // namespace kinloom::testing
