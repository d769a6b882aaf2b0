/*
 * Opens a zip archive holding a GEDCOM file and its media, and limits how much data is unpacked
 * from it. Open and OpenFd both end in Accept, which checks the entry count and finds gedcom.ged
 * before anything is read. That entry is then read through GedcomSource, or through GedcomFile as
 * a C stream over the same kind of source. Media go from a reference through FindMedia to an index
 * for ReadEntry. Both paths report their progress to Allow, which keeps one total for the archive.
 * Damage in gedcom.ged ends the run, while damage in a media entry is returned to the caller.
 */
#include "media/gedzip.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include "media/media_path.h"
#include "utils/fatal.h"

namespace kinloom {
namespace {

constexpr std::string_view kGedcomEntry = "gedcom.ged";

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

}  // namespace

// Unpacks gedcom.ged from its start. It keeps a reference to the Gedzip, which must outlive it.
class GedzipSource : public ByteSource {
 public:
  explicit GedzipSource(Gedzip& zip) : zip_(zip) { Open(); }
  std::size_t Read(char* buf, std::size_t n) override {
    std::size_t got = 0;
    // Repeats short reads until n bytes are there, so a result below n means the end of the entry.
    // The end also resets file_, and later calls return 0 until Rewind.
    while (got < n && file_) {
      const zip_int64_t r = zip_fread(file_.get(), buf + got, n - got);
      if (r < 0) zip_.Refuse("gedcom.ged is damaged in the archive");
      if (r == 0) {
        file_.reset();
        break;
      }
      got += static_cast<std::size_t>(r);
      read_ += static_cast<std::uint64_t>(r);
      // Counts the bytes really unpacked, not the size the archive declares.
      if (!zip_.Allow(zip_.gedcom_index_, read_, zip_.limits_.max_gedcom_bytes))
        zip_.Refuse("gedcom.ged expands beyond the size this archive may hold");
    }
    return got;
  }
  void Rewind() override { Open(); }

 private:
  void Open() {
    // Opening the entry anew is how reading goes back to the first byte; read_ must return to 0
    // with it, as Allow expects the count from the entry's start.
    file_.reset(zip_fopen_index(zip_.archive_, zip_.gedcom_index_, 0));
    if (!file_) zip_.Refuse("gedcom.ged cannot be read from the archive");
    read_ = 0;
  }
  Gedzip& zip_;
  ZipFile file_;
  std::uint64_t read_ = 0;
};

// The cookie of a C stream over gedcom.ged. A read beyond the caps or of a
// damaged entry ends the run as the line reader's source does.
class GedzipStream {
 public:
  explicit GedzipStream(Gedzip& zip) : source_(zip) {}

  static ssize_t Read(void* cookie, char* buf, std::size_t n) {
    GedzipStream& s = *static_cast<GedzipStream*>(cookie);
    const std::size_t got = s.source_.Read(buf, n);
    s.pos_ += got;
    return static_cast<ssize_t>(got);
  }
  static int Seek(void* cookie, off64_t* offset, int whence) {
    GedzipStream& s = *static_cast<GedzipStream*>(cookie);
    off64_t target = *offset;
    // pos_ is the number of bytes handed out or skipped so far, so it must change with every read
    // and rewind of source_.
    if (whence == SEEK_CUR) target += static_cast<off64_t>(s.pos_);
    // The end is not known without unpacking the whole entry, so seeking from it is refused.
    if (whence == SEEK_END || target < 0) {
      errno = EINVAL;
      return -1;
    }
    const auto want = static_cast<std::uint64_t>(target);
    // Going back means unpacking again from the start. From 50000 to 20000, the source is rewound
    // and 16384 and then 3616 bytes are read and thrown away.
    if (want < s.pos_) {
      s.source_.Rewind();
      s.pos_ = 0;
    }
    char buf[1 << 14];
    while (s.pos_ < want) {
      const std::size_t got = s.source_.Read(
          buf, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, want - s.pos_)));
      if (got == 0) break;  // past the end: reads there find nothing
      s.pos_ += got;
    }
    *offset = static_cast<off64_t>(s.pos_);
    return 0;
  }
  static int Close(void* cookie) {
    delete static_cast<GedzipStream*>(cookie);
    return 0;
  }

 private:
  GedzipSource source_;
  std::uint64_t pos_ = 0;
};

OwnedFile Gedzip::GedcomFile() {
  auto* cookie = new GedzipStream(*this);
  // No write function is given. Once fopencookie succeeds, closing the stream deletes the cookie
  // through Close; on failure it is still ours to delete.
  const cookie_io_functions_t io{GedzipStream::Read, nullptr, GedzipStream::Seek,
                                 GedzipStream::Close};
  OwnedFile file(fopencookie(cookie, "rb", io));
  if (!file) {
    delete cookie;
    Refuse("gedcom.ged cannot be read from the archive");
  }
  return file;
}

std::unique_ptr<Gedzip> Gedzip::OpenFd(int fd, const std::string& name,
                                       const GedzipLimits& limits) {
  int error = 0;
  zip_t* archive = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) {
    // The archive takes over fd only when it opens, so a failed open leaves it to be closed here.
    close(fd);
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const std::string why =
        std::string("not a readable zip archive (") + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    Die(1, {"kinloom: " + name + ": " + why + "\n"});
  }
  return Accept(archive, name, limits);
}

std::unique_ptr<Gedzip> Gedzip::Open(const std::string& path, const GedzipLimits& limits) {
  // Opening a pipe or a device would wait for a writer or read forever.
  std::error_code ec;
  const std::filesystem::file_status kind = std::filesystem::status(path, ec);
  if (ec) Die(1, {"kinloom: cannot read " + path + ": " + ec.message() + "\n"});
  if (!std::filesystem::is_regular_file(kind))
    Die(1, {"kinloom: " + path + ": not a readable zip archive (not a regular file)\n"});
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const std::string why =
        std::string("not a readable zip archive (") + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    Die(1, {"kinloom: " + path + ": " + why + "\n"});
  }
  return Accept(archive, path, limits);
}

std::unique_ptr<Gedzip> Gedzip::Accept(zip* archive, const std::string& path,
                                       const GedzipLimits& limits) {
  std::unique_ptr<Gedzip> zip = std::make_unique<Gedzip>(Key{}, archive, path, limits);
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  if (entries < 0 || static_cast<std::uint64_t>(entries) > limits.max_entries)
    zip->Refuse("the archive holds more entries than the " + std::to_string(limits.max_entries) +
                " it may hold");
  // The name must match in full, so a gedcom.ged inside a folder is not found.
  const zip_int64_t gedcom = zip_name_locate(archive, std::string(kGedcomEntry).c_str(), 0);
  if (gedcom < 0)
    zip->Refuse(
        "no gedcom.ged in the archive (a GEDCOM archive holds its data as gedcom.ged at its root)");
  zip->gedcom_index_ = static_cast<std::uint64_t>(gedcom);
  zip_stat_t st;
  zip_stat_init(&st);
  // The size stays unset when the archive does not state one.
  if (zip_stat_index(archive, zip->gedcom_index_, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
    zip->declared_gedcom_size_ = st.size;
  return zip;
}

Gedzip::Gedzip(Key, zip* archive, std::string path, const GedzipLimits& limits)
    : archive_(archive), path_(std::move(path)), limits_(limits) {}

Gedzip::~Gedzip() {
  // Closes the archive without writing anything back.
  zip_discard(archive_);
}

std::unique_ptr<ByteSource> Gedzip::GedcomSource() {
  return std::make_unique<GedzipSource>(*this);
}

void Gedzip::Refuse(std::string_view why) const {
  Die(1, {"kinloom: " + path_ + ": " + std::string(why) + "\n"});
}

// Charges an entry only for the furthest point reached in it, so reading it again costs nothing.
// Unpacking 100 bytes adds 100 to total_, a second pass up to 60 adds nothing, and going on to 150
// adds 50. A refused step leaves both counts unchanged.
bool Gedzip::Allow(std::uint64_t index, std::uint64_t bytes, std::uint64_t cap) {
  if (bytes > cap) return false;
  std::uint64_t& most = expanded_[index];
  if (bytes <= most) return true;
  if (total_ + (bytes - most) > limits_.max_total_bytes) return false;
  total_ += bytes - most;
  most = bytes;
  return true;
}

std::optional<std::uint64_t> Gedzip::FindMedia(std::string_view file_ref) const {
  if (IsRemoteReference(file_ref)) return std::nullopt;
  const ReferencePath ref = ParseReference(file_ref, true);
  if (ref.absolute || ref.other_scheme || ref.parts.empty()) return std::nullopt;
  std::string name;
  for (const std::string& part : ref.parts) {
    // An entry name is a path from the archive's root, so a reference that climbs is not looked
    // up. The parts "photos" and "a.jpg" give "photos/a.jpg".
    if (part == "..") return std::nullopt;
    if (!name.empty()) name += '/';
    name += part;
  }
  // The data file itself is never handed out as media.
  if (name == kGedcomEntry) return std::nullopt;
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) return std::nullopt;
  return static_cast<std::uint64_t>(index);
}

std::string Gedzip::EntryName(std::uint64_t index) const {
  const char* name = zip_get_name(archive_, index, 0);
  return name != nullptr ? name : "";
}

// Pieces reach sink as they are unpacked, so it may already hold part of the content when the
// result is not kOk; the caller must then discard it.
EntryRead Gedzip::ReadEntry(std::uint64_t index,
                            const std::function<void(std::string_view)>& sink) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0) return EntryRead::kDamaged;
  // A declared size over the cap is refused before unpacking; the loop still checks the real
  // count, since the size may be missing or wrong.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > limits_.max_entry_bytes) return EntryRead::kTooLarge;
  ZipFile file(zip_fopen_index(archive_, index, 0));
  if (!file) return EntryRead::kDamaged;
  std::vector<char> buf(1 << 16);
  std::uint64_t read = 0;
  for (;;) {
    const zip_int64_t r = zip_fread(file.get(), buf.data(), buf.size());
    if (r < 0) return EntryRead::kDamaged;
    if (r == 0) return EntryRead::kOk;
    read += static_cast<std::uint64_t>(r);
    // Checked before sink, so the piece that crosses a cap is not passed on. kTooLarge can also
    // mean that the archive's total is used up.
    if (!Allow(index, read, limits_.max_entry_bytes)) return EntryRead::kTooLarge;
    sink(std::string_view(buf.data(), static_cast<std::size_t>(r)));
  }
}

std::string Gedzip::Head(std::uint64_t index, std::size_t n) {
  ZipFile file(zip_fopen_index(archive_, index, 0));
  if (!file) return {};
  std::string head(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    const zip_int64_t r = zip_fread(file.get(), head.data() + got, n - got);
    // The end of the entry and a read error both stop here, and the result is cut to the bytes
    // obtained.
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  head.resize(got);
  return head;
}

}  // namespace kinloom
