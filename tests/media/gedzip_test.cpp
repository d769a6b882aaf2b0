/*
 * Builds small zip archives, opens them with Gedzip::Open and reads them in both of the ways
 * offered. The text of gedcom.ged comes as a ByteSource that can be rewound for the loader's
 * second pass, or as a stdio stream. A media entry is first looked up by the reference a FILE line
 * would give, and the index found then serves for its name, its first bytes or its whole content.
 * Limits are fixed at opening. A bad archive or an oversized gedcom.ged ends the run with a
 * message, whereas a media entry that cannot be read just returns a status.
 */
#include "media/gedzip.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "load/loader.h"
#include "load/prescan.h"
#include "media/content_store.h"
#include "media/media_type.h"
#include "media/thumbnails.h"
#include "media_fixtures.h"
#include "parser/tokenizer.h"
#include "test_util.h"
#include "zip_fixtures.h"

namespace kinloom::testing {
namespace {

namespace fs = std::filesystem;

// The FILE line writes the space as %20 while the archive entry has a real space, so a lookup must
// decode the reference.
const std::string kGedcom = Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @O1@ OBJE",
                                   "1 FILE media/Louis%20XIV.jpg", "2 FORM image/jpeg", "0 TRLR"});

// Seven entries, one of them a bare directory. The file called "100%.txt" has a percent sign of
// its own, which a reference has to write as %25.
std::vector<ZipEntry> MediaArchive() {
  return {{"gedcom.ged", kGedcom},
          {"media/", ""},
          {"media/Louis XIV.jpg", kJpegHead + std::string(300, 'j')},
          {"media/anthem.mp3", kMp3Head + std::string(300, 'm')},
          {"media/voice.oga", kOgaHead},
          {"media/captions.vtt", kVttText},
          {"media/100%.txt", "one hundred per cent\n"}};
}

std::string ReadAll(ByteSource& source, std::size_t chunk) {
  std::string all, buf(chunk, '\0');
  // Read returns 0 at the end and may deliver less than a full chunk, so just the n bytes received
  // are appended.
  for (std::size_t n; (n = source.Read(buf.data(), chunk)) > 0;) all.append(buf, 0, n);
  return all;
}

// Returns the bytes delivered even when the read fails part way, so a caller has to look at status
// before taking them for the whole entry.
std::string Entry(Gedzip& zip, std::uint64_t index, EntryRead* status = nullptr) {
  std::string bytes;
  const EntryRead r = zip.ReadEntry(index, [&](std::string_view piece) { bytes += piece; });
  if (status != nullptr) *status = r;
  return bytes;
}

TEST(GedzipTest, ReadsGedcomAndFindsEachMediaEntryDeflatedOrStored) {
  for (const bool deflate : {true, false}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    ScopedTempDir dir;
    MakeZip("family.gdz", MediaArchive(), deflate);
    const std::unique_ptr<Gedzip> zip = Gedzip::Open("family.gdz");
    EXPECT_EQ(zip->DeclaredGedcomSize(), kGedcom.size());

    // Both passes of the loader see the same bytes, whatever the reads' size.
    std::unique_ptr<ByteSource> source = zip->GedcomSource();
    // Seven-byte reads break lines at odd places; after the rewind, reads of 64 KiB must still
    // give the identical text.
    EXPECT_EQ(ReadAll(*source, 7), kGedcom);
    source->Rewind();
    EXPECT_EQ(ReadAll(*source, 1 << 16), kGedcom);

    // A reference may be percent-encoded or plain, may begin with "./", double a slash or use
    // backslashes; all of these lead to the entry name with single forward slashes.
    const struct {
      const char* ref;
      const char* entry;
      const char* mime;
    } found[] = {
        {"media/Louis%20XIV.jpg", "media/Louis XIV.jpg", "image/jpeg"},
        {"media/Louis XIV.jpg", "media/Louis XIV.jpg", "image/jpeg"},
        {"./media//anthem.mp3", "media/anthem.mp3", "audio/mpeg"},
        {"media\\voice.oga", "media/voice.oga", "audio/ogg"},
        {"media/captions.vtt", "media/captions.vtt", "text/vtt"},
        {"media/100%25.txt", "media/100%.txt", "text/plain"},
    };
    for (const auto& f : found) {
      const std::optional<std::uint64_t> index = zip->FindMedia(f.ref);
      ASSERT_TRUE(index) << f.ref;
      EXPECT_EQ(zip->EntryName(*index), f.entry);
      // The type is judged from the leading bytes alone; neither the name nor the extension is
      // passed along.
      const std::optional<MediaType> type = SniffMedia(zip->Head(*index, kSniffBytes));
      ASSERT_TRUE(type) << f.ref;
      EXPECT_EQ(type->mime, f.mime);
    }
    EntryRead status;
    EXPECT_EQ(Entry(*zip, *zip->FindMedia("media/anthem.mp3"), &status),
              kMp3Head + std::string(300, 'm'));
    EXPECT_EQ(status, EntryRead::kOk);

    // Nothing is found for absent names, absolute paths, drive letters, URLs or an empty
    // reference. Going up with ".." is refused even where the path would end at an existing entry,
    // and so is its encoded form %2E%2E. The data file gedcom.ged does not count as media.
    for (const char* ref :
         {"media/missing.jpg", "/media/anthem.mp3", "C:\\media\\anthem.mp3",
          "media/../media/anthem.mp3", "media/%2E%2E/gedcom.ged", "gedcom.ged",
          "https://example.org/media/anthem.mp3", "file:///media/anthem.mp3", ""}) {
      EXPECT_FALSE(zip->FindMedia(ref)) << ref;
    }
  }
}

TEST(GedzipTest, TheLoaderReadsGedcomFromTheArchiveInBothPasses) {
  ScopedTempDir dir;
  MakeZip("family.gdz",
          {{"gedcom.ged", Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0", "1 CHAR UTF-8", "0 @I1@ INDI",
                                 "1 NAME Louis /de Bourbon/", "1 FAMS @F1@", "0 @I2@ INDI",
                                 "1 NAME Marie-Thérèse /d'Autriche/", "1 FAMS @F1@", "0 @F1@ FAM",
                                 "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"})}},
          true);
  const std::unique_ptr<Gedzip> zip = Gedzip::Open("family.gdz");
  std::unique_ptr<ByteSource> source = zip->GedcomSource();
  // This test has no fixture to reset the global tables, so it does so itself, here and again at
  // the end.
  ResetRun();
  std::ostringstream out;
  GedReader reader(source.get(), 16);  // a small buffer: many reads, a line across two
  PreProcessGed(reader, out);
  // The order matters: the tables are sized from the counts of pass 1, and the reader must be back
  // at the start before pass 2 fills them.
  AllocateTables();
  reader.Rewind();
  LoadGed(reader, out);
  EXPECT_EQ(ged.NumIndivid, 2);
  EXPECT_EQ(ged.NumFamily, 1);
  EXPECT_EQ(Str(ged.individual[1].name), "Marie-Thérèse /d'Autriche/");
  ResetRun();
}

TEST(GedzipTest, AnEntryIsCopiedAndThumbnailedStraightFromTheArchive) {
  const std::string jpeg = HalfWhiteJpeg(120, 80);
  for (const bool deflate : {true, false}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    ScopedTempDir dir;
    fs::create_directory("site");
    MakeZip("family.gdz", {{"gedcom.ged", kGedcom}, {"media/Louis XIV.jpg", jpeg}}, deflate);
    const std::unique_ptr<Gedzip> zip = Gedzip::Open("family.gdz");
    const std::uint64_t index = *zip->FindMedia("media/Louis%20XIV.jpg");
    // Starts as a failure, so the check for kOk below holds just when the callback has really run.
    EntryRead status = EntryRead::kDamaged;
    const std::optional<StoredFile> copy =
        StoreContent("site", "jpg", [&](const std::function<void(std::string_view)>& sink) {
          status = zip->ReadEntry(index, sink);
          return status == EntryRead::kOk;
        });
    ASSERT_TRUE(copy);
    EXPECT_EQ(status, EntryRead::kOk);
    EXPECT_EQ(ReadFile("site/" + copy->name), jpeg);
    // Storing the same bytes again gives the same name and adds no file, so the directory still
    // holds one entry below.
    EXPECT_EQ(copy->name, StoreBytes("site", jpeg, "jpg")->name);
    // Nothing of the archive reaches the disk but the copy.
    EXPECT_EQ(std::distance(fs::directory_iterator("site"), fs::directory_iterator()), 1);
    const Thumbnails t = ThumbnailsOfBytes(Entry(*zip, index), std::nullopt);
    EXPECT_EQ(t.status, ThumbnailStatus::kOk) << t.error;
    EXPECT_EQ(t.large.width, 120);
  }
}

TEST(GedzipTest, RefusesAnArchiveWithoutGedcomAndAFileThatIsNoZip) {
  ScopedTempDir dir;
  // The name must match in case as well: GEDCOM.GED is not taken for gedcom.ged.
  MakeZip("photos.gdz", {{"media/a.jpg", kJpegHead}, {"GEDCOM.GED", kGedcom}}, true);
  EXPECT_EQ(Joined(ExpectFatal([] { Gedzip::Open("photos.gdz"); })),
            "kinloom: photos.gdz: no gedcom.ged in the archive (a GEDCOM archive holds its data as "
            "gedcom.ged at its root)\n");
  WriteFile("plain.gdz", kGedcom);
  const Fatal not_zip = ExpectFatal([] { Gedzip::Open("plain.gdz"); });
  EXPECT_EQ(not_zip.status, 1);
  // The message is compared up to the opening bracket, leaving the detailed reason open.
  EXPECT_NE(Joined(not_zip).find("kinloom: plain.gdz: not a readable zip archive ("),
            std::string::npos)
      << Joined(not_zip);
  // Opening a pipe for reading normally waits for a writer, so a pipe has to be recognised before
  // that or the test would hang.
  ASSERT_EQ(mkfifo("pipe.gdz", 0600), 0);
  fs::create_directory("folder.gdz");
  for (const char* name : {"pipe.gdz", "folder.gdz"}) {
    EXPECT_EQ(
        Joined(ExpectFatal([&] { Gedzip::Open(name); })),
        std::string("kinloom: ") + name + ": not a readable zip archive (not a regular file)\n");
  }
  EXPECT_EQ(Joined(ExpectFatal([] { Gedzip::Open("absent.gdz"); })),
            "kinloom: cannot read absent.gdz: No such file or directory\n");
}

TEST(GedzipTest, RefusesMoreEntriesThanTheCap) {
  ScopedTempDir dir;
  MakeZip("many.gdz", MediaArchive(), true);
  GedzipLimits limits;
  // The archive has seven entries, well over the four allowed.
  limits.max_entries = 4;
  EXPECT_EQ(Joined(ExpectFatal([&] { Gedzip::Open("many.gdz", limits); })),
            "kinloom: many.gdz: the archive holds more entries than the 4 it may hold\n");
}

// Overwrites the uncompressed size of entry name in its local header and in
// the central directory, as a hostile archive would claim a small file.
void ClaimSize(const fs::path& path, std::string_view name, std::uint32_t size) {
  std::string bytes = ReadFile(path);
  // Zip stores numbers with the lowest byte first, so 100 becomes the bytes 64 00 00 00 in hex.
  const std::string le = {static_cast<char>(size), static_cast<char>(size >> 8),
                          static_cast<char>(size >> 16), static_cast<char>(size >> 24)};
  int patched = 0;
  for (std::size_t pos = 0; (pos = bytes.find("PK", pos)) != std::string::npos; ++pos) {
    const std::string_view sig = std::string_view(bytes).substr(pos, 4);
    std::size_t name_at = 0, size_at = 0;
    // In a local header the name starts at byte 30 and the uncompressed size at byte 22; in a
    // central directory record they are at 46 and 24. Other signatures leave name_at at 0 and are
    // passed over.
    if (sig == "PK\x03\x04") name_at = pos + 30, size_at = pos + 22;
    if (sig == "PK\x01\x02") name_at = pos + 46, size_at = pos + 24;
    if (name_at == 0 || bytes.compare(name_at, name.size(), name) != 0) continue;
    // Four bytes replace four bytes, so the offsets recorded in the archive still hold.
    bytes.replace(size_at, 4, le);
    ++patched;
  }
  // One local header and one central record must have been changed. With another count the
  // function returns here and the file stays as it was.
  ASSERT_EQ(patched, 2);
  WriteFile(path, bytes);
}

TEST(GedzipTest, ADecompressionBombStopsAtTheCapWhateverTheHeaderClaims) {
  // The cap is 1 MiB and the entry of zeros unpacks to 8 MiB, though the whole archive stays below
  // 64 KiB on disk.
  const std::size_t kCap = 1 << 20;
  GedzipLimits limits;
  limits.max_entry_bytes = kCap;
  limits.max_gedcom_bytes = kCap;
  for (const bool lie : {false, true}) {
    SCOPED_TRACE(lie ? "header claims 100 bytes" : "header tells the truth");
    ScopedTempDir dir;
    MakeZip("bomb.gdz", {{"gedcom.ged", kGedcom}, {"media/zeros.jpg", std::string(8 * kCap, '\0')}},
            true);
    ASSERT_LT(fs::file_size("bomb.gdz"), 64u << 10);
    if (lie) ClaimSize("bomb.gdz", "media/zeros.jpg", 100);
    const std::unique_ptr<Gedzip> zip = Gedzip::Open("bomb.gdz", limits);
    EntryRead status = EntryRead::kOk;
    const std::string got = Entry(*zip, *zip->FindMedia("media/zeros.jpg"), &status);
    // The exact status is left open, since a true and a false size may be caught in different
    // ways; what counts is that the read fails and hands out no more than the cap.
    EXPECT_NE(status, EntryRead::kOk);
    EXPECT_LE(got.size(), kCap);
  }
  // gedcom.ged itself: the run ends with a message rather than reading on.
  ScopedTempDir dir;
  MakeZip("bomb.gdz", {{"gedcom.ged", kGedcom + std::string(4 * kCap, '\n')}}, true);
  const std::unique_ptr<Gedzip> zip = Gedzip::Open("bomb.gdz", limits);
  std::unique_ptr<ByteSource> source = zip->GedcomSource();
  EXPECT_EQ(Joined(ExpectFatal([&] { ReadAll(*source, 1 << 16); })),
            "kinloom: bomb.gdz: gedcom.ged expands beyond the size this archive may hold\n");
}

TEST(GedzipTest, TheStreamOfGedcomSeeksByReadingAgainAndKeepsTheCap) {
  const std::string text = kGedcom + std::string(100'000, '\n');
  for (const bool deflate : {true, false}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    ScopedTempDir dir;
    MakeZip("family.gdz", {{"gedcom.ged", text}}, deflate);
    const std::unique_ptr<Gedzip> zip = Gedzip::Open("family.gdz");
    OwnedFile file = zip->GedcomFile();
    // Ten bytes more than the text, so a stream that gave too much would show in the count instead
    // of being cut off unseen.
    std::string got(text.size() + 10, '\0');
    ASSERT_EQ(std::fread(got.data(), 1, got.size(), file.get()), text.size());
    EXPECT_EQ(got.substr(0, text.size()), text);
    // Back, forward from the current place, and where it stands.
    ASSERT_EQ(std::fseek(file.get(), 7, SEEK_SET), 0);
    EXPECT_EQ(std::ftell(file.get()), 7);
    // Three bytes on from 7 is 10, and the four bytes read next must be those of the text from
    // there.
    ASSERT_EQ(std::fseek(file.get(), 3, SEEK_CUR), 0);
    EXPECT_EQ(std::ftell(file.get()), 10);
    char four[4];
    ASSERT_EQ(std::fread(four, 1, 4, file.get()), 4u);
    EXPECT_EQ(std::string_view(four, 4), text.substr(10, 4));
    // Seeking relative to the end is not offered and has to report failure.
    EXPECT_NE(std::fseek(file.get(), 0, SEEK_END), 0);
  }
  ScopedTempDir dir;
  MakeZip("bomb.gdz", {{"gedcom.ged", text}}, true);
  GedzipLimits limits;
  // The text is a little over 100,000 bytes, so the cap is met about half way through.
  limits.max_gedcom_bytes = 50'000;
  const std::unique_ptr<Gedzip> zip = Gedzip::Open("bomb.gdz", limits);
  OwnedFile file = zip->GedcomFile();
  EXPECT_EQ(Joined(ExpectFatal([&] {
              char buf[1 << 12];
              // The loop needs no body: the run is expected to end inside fread once the cap is
              // passed.
              while (std::fread(buf, 1, sizeof buf, file.get()) > 0) {
              }
            })),
            "kinloom: bomb.gdz: gedcom.ged expands beyond the size this archive may hold\n");
}

TEST(GedzipTest, TheTotalCapCountsEachEntryOnceHoweverOftenItIsRead) {
  ScopedTempDir dir;
  const std::string piece(600 << 10, 'x');
  MakeZip("three.gdz",
          {{"gedcom.ged", kGedcom}, {"a.txt", piece}, {"b.txt", piece}, {"c.txt", piece}}, true);
  GedzipLimits limits;
  limits.max_entry_bytes = 1 << 20;
  // The total is 1.5 MiB, or 1536 KiB. Entries a and b take 1200 KiB together and fit; c would
  // bring them to 1800 KiB. Reading a three times would also come to 1800 KiB if repeats were
  // counted, so the third pass would fail. The cap per entry is 1 MiB and does not interfere with
  // pieces of 600 KiB.
  limits.max_total_bytes = (3 << 20) / 2;
  const std::unique_ptr<Gedzip> zip = Gedzip::Open("three.gdz", limits);
  EntryRead status;
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(Entry(*zip, *zip->FindMedia("a.txt"), &status).size(), piece.size());
    EXPECT_EQ(status, EntryRead::kOk);
  }
  Entry(*zip, *zip->FindMedia("b.txt"), &status);
  EXPECT_EQ(status, EntryRead::kOk);
  Entry(*zip, *zip->FindMedia("c.txt"), &status);
  EXPECT_EQ(status, EntryRead::kTooLarge);
}

}  // namespace
}  // namespace kinloom::testing
