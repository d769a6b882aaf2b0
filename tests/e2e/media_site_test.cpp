// Media end to end: a GEDCOM file that links pictures, sound and documents in
// every way exporters write them, and GEDCOM archives, made into modern sites:
// only media inside the roots are copied, each reference that finds nothing
// draws its warning, the pages link what was copied and a second publication
// keeps every media file's modification time.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/image_fixtures.h"
#include "media/media_fixtures.h"
#include "media/zip_fixtures.h"
#include "test_util.h"

namespace kinloom::testing {
namespace {

namespace fs = std::filesystem;

using Batch = ProgramRun;

// Arguments go through as one string. Callers assert on status first, printing err when it is not
// 0, because the later checks read files that only a completed run leaves behind.
Batch RunKinloom(const std::string& args) {
  return RunProgram(args, "0");
}

// Makes the parent folders before writing, so a fixture can name a nested path without any set-up.
// Paths here are relative and resolve against the working directory.
void Put(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  WriteFile(path, bytes);
}

// Every file of dir's tree, by its path from dir, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  // Keys are written with forward slashes and kept in sorted order, so lookups and prefix or
  // suffix tests on them do not depend on the order in which the file system lists entries.
  std::map<std::string, std::string> files;
  // Built without an error_code, the iterator throws when dir does not exist, so a run that wrote
  // no site fails the test instead of yielding an empty map.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file())
      files[fs::relative(e.path(), dir).generic_string()] = ReadFile(e.path());
  }
  return files;
}

// The page that holds text, among the site's pages.
std::string PageWith(const fs::path& site, std::string_view text) {
  // Reads the whole tree on each call and takes the first match in path order, so the text should
  // be one that only the wanted page holds.
  for (const auto& [name, bytes] : Tree(site)) {
    if (name.ends_with(".htm") && bytes.find(text) != std::string::npos) return bytes;
  }
  // An empty result means no page matched. Callers that go on to check for the absence of a text
  // must first assert that the page is not empty, since such a check would pass on an empty
  // string.
  return {};
}

// Gives bare file names, sorted because directory order is unspecified, so two lists can be
// compared directly. A site without a media folder gives an empty list rather than an exception.
std::vector<std::string> MediaNames(const fs::path& site) {
  std::vector<std::string> names;
  if (!fs::exists(site / "media")) return names;
  for (const auto& e : fs::directory_iterator(site / "media")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Louis carries paths that need different lookups: a relative one with backslashes, a Windows path
// whose tail Pictures\Anne.jpg exists only in the media folder, and a Unix path whose tail
// photos/Marie.png exists beside the GEDCOM file. His birth adds the anthem through a shared
// record. Marie-Thérèse carries the awkward ones: a missing file, a remote address, Louis's
// picture again with a forward slash, text and HTML named .jpg, and two ways out of the folder.
// Adding a reference here changes the warning and file counts the first test expects.
const std::string kLinks = Lines({
    "0 HEAD",
    "1 GEDC",
    "2 VERS 5.5.1",
    "1 CHAR UTF-8",
    "0 @I1@ INDI",
    "1 NAME Louis /Bourbon/",
    "1 FAMS @F1@",
    "1 OBJE",
    "2 FILE Multimedia\\Louis.jpg",
    "2 FORM jpg",
    "2 TITL Louis at Versailles",
    "2 _PRIM Y",
    "1 OBJE",
    "2 FILE C:\\Users\\Ann\\Pictures\\Anne.jpg",
    "2 TITL Anne",
    "1 OBJE",
    "2 FILE /home/ann/old/photos/Marie.png",
    "2 TITL Marie",
    "1 BIRT",
    "2 DATE 1638",
    "2 OBJE @M1@",
    "0 @I2@ INDI",
    "1 NAME Marie-Thérèse /Autriche/",
    "1 FAMS @F1@",
    "1 OBJE",
    "2 FILE missing.jpg",
    "2 TITL Lost letter",
    "1 OBJE",
    "2 FILE https://example.org/scan.jpg",
    "2 TITL Remote scan",
    "1 OBJE",
    "2 FILE Multimedia/Louis.jpg",
    "2 TITL Louis again",
    "1 OBJE",
    "2 FILE notes.jpg",
    "2 TITL Notes",
    "1 OBJE",
    "2 FILE page.jpg",
    "2 TITL Page",
    "1 OBJE",
    "2 FILE ../secret/passwd.jpg",
    "2 TITL Escape",
    "1 OBJE",
    "2 FILE link.jpg",
    "2 TITL Link",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I2@",
    "0 @M1@ OBJE",
    "1 FILE anthem.mp3",
    "2 FORM mp3",
    "2 TITL Anthem",
    "0 TRLR",
});

// The temporary directory is a member, so it exists before SetUp writes the fixture and lasts
// until the test body has finished.
class MediaSiteTest : public ::testing::Test {
 protected:
  // Lays out two roots, family beside the GEDCOM file and media for the --media option, plus a
  // secret folder that belongs to neither.
  void SetUp() override {
    Put("family/family.ged", kLinks);
    Put("family/Multimedia/Louis.jpg", HalfWhiteJpeg(300, 200));
    Put("media/Pictures/Anne.jpg", HalfWhiteJpeg(40, 60));
    Put("family/photos/Marie.png", TransparentPng(50, 50));
    Put("family/anthem.mp3", kMp3Head + std::string(200, 'm'));
    // The content of these two contradicts their .jpg names: the plain text is expected to be
    // published as a .txt file, the HTML to be refused with a warning.
    Put("family/notes.jpg", "Notes on the family, in plain text.\n");
    Put("family/page.jpg", "<html><body><script>fetch('/')</script></body></html>");
    // A real JPEG, so that only its location can be the reason for refusing it.
    Put("secret/passwd.jpg", HalfWhiteJpeg(20, 20, 0, true));
    // A link's target is resolved from the link's own folder, so from family/ this leads to
    // secret/passwd.jpg. The link itself lies inside a root while its file does not.
    fs::create_symlink("../secret/passwd.jpg", "family/link.jpg");
  }
  ScopedTempDir dir_;
};

TEST_F(MediaSiteTest, OnlyMediaInsideTheRootsAreCopiedAndEveryPageLinkFindsItsFile) {
  const Batch b = RunKinloom("-q --living show -o site --media media family/family.ged");
  ASSERT_EQ(b.status, 0) << b.err;
  // One warning for each reference that finds nothing, naming it.
  for (const char* warned :
       {"\"missing.jpg\" (@I2@) was not found", "\"page.jpg\" (@I2@) is no picture",
        "\"../secret/passwd.jpg\" (@I2@) leads outside", "\"link.jpg\" (@I2@) leads outside"}) {
    EXPECT_NE(b.err.find("kinloom: warning: " + std::string(warned)), std::string::npos)
        << warned << "\n"
        << b.err;
  }
  // The total rules out further warnings, for instance for the remote scan, the repeated Louis or
  // the text named notes.jpg. The leading comma and blank keep a count such as 14 from matching.
  EXPECT_NE(b.out.find(", 4 warnings\n"), std::string::npos) << b.out << b.err;

  // Louis, Anne and Marie with two thumbnails each, the anthem, the notes as
  // text: each once, though Louis is named twice.
  const std::vector<std::string> names = MediaNames("site");
  EXPECT_EQ(names.size(), 3u * 3u + 2u) << ::testing::PrintToString(names);
  // Compares bytes rather than names, so a copy published under another name would still be
  // noticed.
  const std::string secret = ReadFile("secret/passwd.jpg");
  for (const std::string& name : names) {
    const std::string bytes = ReadFile(fs::path("site/media") / name);
    EXPECT_NE(bytes, secret) << name;
    EXPECT_EQ(bytes.find("<script"), std::string::npos) << name;
  }
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.ends_with(".txt"); }),
            1);

  const std::string louis = PageWith("site", "Louis at Versailles");
  ASSERT_FALSE(louis.empty());
  EXPECT_NE(louis.find("<figure class=\"kl-portrait\">"), std::string::npos);
  // The size is that of the fixture, HalfWhiteJpeg(300, 200), so the page must state the picture's
  // real dimensions.
  EXPECT_NE(louis.find("width=\"300\" height=\"200\" alt=\"Louis at Versailles\" "
                       "loading=\"lazy\""),
            std::string::npos)
      << louis;
  EXPECT_NE(louis.find("alt=\"Anne\""), std::string::npos);
  EXPECT_NE(louis.find("alt=\"Marie\""), std::string::npos);
  EXPECT_NE(louis.find("<audio controls preload=\"none\" src=\"../../media/"), std::string::npos);

  const std::string marie = PageWith("site", "Lost letter");
  ASSERT_FALSE(marie.empty());
  EXPECT_NE(marie.find("Lost letter <span class=\"kl-media-kind\">(file not found)</span>"),
            std::string::npos);
  EXPECT_NE(marie.find("<a href=\"https://example.org/scan.jpg\" rel=\"noopener noreferrer "
                       "external\">Remote scan</a>"),
            std::string::npos);
  // Only a link with this title is ruled out; the title may still stand as plain text. The
  // assertion above that the page was found keeps this check from passing on an empty string.
  EXPECT_EQ(marie.find("Escape</a>"), std::string::npos);

  // Every media address of every page names a file of the site.
  for (const auto& [page, bytes] : Tree("site")) {
    if (!page.ends_with(".htm")) continue;
    // Addresses are relative to the page that holds them, so each is resolved from that page's
    // folder, not from the site's root.
    const fs::path folder = fs::path("site") / fs::path(page).parent_path();
    // Stepping one character past each match lets the next search move on; without it the loop
    // would find the same place for ever.
    for (std::size_t at = 0; (at = bytes.find("media/", at)) != std::string::npos; ++at) {
      // Widens the match to the whole quoted value. In src="../../media/a.jpg" the match is at the
      // m of media, the quote before it puts start on the first dot, and the quote after it ends
      // the address, giving ../../media/a.jpg.
      const std::size_t start = bytes.rfind('"', at) + 1;
      const std::size_t end = bytes.find('"', at);
      const std::string address = bytes.substr(start, end - start);
      // An absolute web address may also contain media/ but names no file of the site.
      if (address.starts_with("http")) continue;
      EXPECT_TRUE(fs::is_regular_file(folder / address)) << page << ": " << address;
    }
  }

  // The next publication keeps every media file, its name and its time.
  std::map<std::string, fs::file_time_type> times;
  // Taken before the second run, which uses the same arguments and output folder. A file rewritten
  // with identical bytes would keep its name but not its time, which is what the last loop
  // detects.
  for (const std::string& name : names) times[name] = fs::last_write_time("site/media/" + name);
  const Batch again = RunKinloom("-q --living show -o site --media media family/family.ged");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(MediaNames("site"), names);
  for (const auto& [name, time] : times)
    EXPECT_EQ(fs::last_write_time("site/media/" + name), time) << name;
}

TEST_F(MediaSiteTest, WithoutTheMediaFolderAWindowsPathFindsNothingAndTheClassicThemeNoMedia) {
  // The media folder still lies beside family, but without --media it is no root, so Anne's
  // picture must be reported. The warning quotes the path as the GEDCOM file writes it,
  // backslashes included.
  Batch b = RunKinloom("-q -o site family/family.ged");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_NE(b.err.find("\"C:\\Users\\Ann\\Pictures\\Anne.jpg\" (@I1@) was not found"),
            std::string::npos)
      << b.err;
  // A separate output folder keeps the modern site's media out of the check below. The unused
  // option draws a message, yet the run must still end with status 0.
  b = RunKinloom("-q -o classic --theme classic --media media family/family.ged");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_FALSE(fs::exists("classic/media"));
  EXPECT_NE(b.err.find("--media applies to the modern theme only"), std::string::npos) << b.err;
}

TEST(MediaArchiveSiteTest, AnArchiveDeflatedOrStoredMakesASiteWithItsMedia) {
  // Object O2 holds two files, and voice.oga is named both there and by O4, which the source
  // cites. Neither person has a date, and the expected warning counts both as possibly living.
  const std::string gedcom = Lines({
      "0 HEAD",
      "1 GEDC",
      "2 VERS 7.0",
      "0 @I1@ INDI",
      "1 NAME Louis /Bourbon/",
      "1 FAMS @F1@",
      "1 OBJE @O1@",
      "1 OBJE @O2@",
      "1 OBJE @O3@",
      "0 @I2@ INDI",
      "1 NAME Marie /Autriche/",
      "1 FAMS @F1@",
      "0 @F1@ FAM",
      "1 HUSB @I1@",
      "1 WIFE @I2@",
      "0 @O1@ OBJE",
      "1 FILE media/photo.jpg",
      "2 FORM image/jpeg",
      "2 TITL Louis",
      "0 @O2@ OBJE",
      "1 FILE media/anthem.mp3",
      "2 FORM audio/mpeg",
      "2 TITL Anthem",
      "1 FILE media/voice.oga",
      "2 FORM audio/ogg",
      "0 @O3@ OBJE",
      "1 FILE media/captions.vtt",
      "2 FORM text/vtt",
      "2 TITL Captions",
      "0 @O4@ OBJE",
      "1 FILE media/voice.oga",
      "2 FORM audio/ogg",
      "2 TITL Voice",
      "0 @S1@ SOUR",
      "1 TITL Recording",
      "1 OBJE @O4@",
      "0 TRLR",
  });
  const std::string jpeg = HalfWhiteJpeg(120, 80);
  for (const bool deflate : {true, false}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    // Made anew for each pass, so the stored archive cannot pass on the site left by the deflated
    // one.
    ScopedTempDir dir;
    MakeZip("family.gdz",
            {{"gedcom.ged", gedcom},
             {"media/", ""},
             {"media/photo.jpg", jpeg},
             {"media/anthem.mp3", kMp3Head + std::string(100, 'm')},
             {"media/voice.oga", kOgaHead},
             {"media/captions.vtt", kVttText}},
            deflate);
    const Batch b = RunKinloom("-q --living show -o site family.gdz");
    ASSERT_EQ(b.status, 0) << b.err;
    // The whole error output is compared, so a warning about any entry of the archive fails the
    // test.
    EXPECT_EQ(b.err,
              "kinloom: warning: 2 people taken to be living or restricted shown in full, as "
              "--living show asks\n");
    // The photograph and its thumbnails, the sound, the voice (the source's
    // and the anthem's second file, not shown), the captions.
    EXPECT_EQ(MediaNames("site").size(), 3u + 1u + 1u + 1u) << b.out;
    const std::string louis = PageWith("site", "alt=\"Louis\"");
    ASSERT_FALSE(louis.empty());
    EXPECT_NE(louis.find("width=\"120\" height=\"80\""), std::string::npos);
    EXPECT_NE(louis.find(">Anthem</a> <span class=\"kl-media-kind\">(sound)"), std::string::npos);
    EXPECT_NE(louis.find(">Captions</a> <span class=\"kl-media-kind\">(text)"), std::string::npos);
    const std::string source = PageWith("site", "<h1>Recording</h1>");
    EXPECT_NE(source.find(">Voice</a>"), std::string::npos) << source;
    // Reading the archive must leave nothing unpacked in the working directory.
    EXPECT_FALSE(fs::exists("gedcom.ged"));
    EXPECT_FALSE(fs::exists("media"));
  }
}

}  // namespace
}  // namespace kinloom::testing
