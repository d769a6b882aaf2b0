#include "media/media_type.h"

#include <array>

#include "utils/strings.h"

namespace kinloom {
namespace {

constexpr MediaType kJpeg{MediaKind::kImage, "image/jpeg", "jpg"};
constexpr MediaType kPng{MediaKind::kImage, "image/png", "png"};
constexpr MediaType kGif{MediaKind::kImage, "image/gif", "gif"};
constexpr MediaType kWebp{MediaKind::kImage, "image/webp", "webp"};
constexpr MediaType kTiff{MediaKind::kImage, "image/tiff", "tif"};
constexpr MediaType kBmp{MediaKind::kImage, "image/bmp", "bmp"};
constexpr MediaType kHeic{MediaKind::kImage, "image/heic", "heic"};
constexpr MediaType kAvif{MediaKind::kImage, "image/avif", "avif"};
constexpr MediaType kPdf{MediaKind::kDocument, "application/pdf", "pdf"};
constexpr MediaType kMp3{MediaKind::kAudio, "audio/mpeg", "mp3"};
constexpr MediaType kOga{MediaKind::kAudio, "audio/ogg", "oga"};
constexpr MediaType kOgv{MediaKind::kVideo, "video/ogg", "ogv"};
constexpr MediaType kWav{MediaKind::kAudio, "audio/wav", "wav"};
constexpr MediaType kFlac{MediaKind::kAudio, "audio/flac", "flac"};
constexpr MediaType kM4a{MediaKind::kAudio, "audio/mp4", "m4a"};
constexpr MediaType kMp4{MediaKind::kVideo, "video/mp4", "mp4"};
constexpr MediaType kMov{MediaKind::kVideo, "video/quicktime", "mov"};
constexpr MediaType kWebm{MediaKind::kVideo, "video/webm", "webm"};
constexpr MediaType kMkv{MediaKind::kVideo, "video/x-matroska", "mkv"};
constexpr MediaType kVtt{MediaKind::kText, "text/vtt", "vtt"};
constexpr MediaType kText{MediaKind::kText, "text/plain", "txt"};

std::string_view At(std::string_view s, std::size_t pos, std::size_t n) {
  return pos <= s.size() ? s.substr(pos, n) : std::string_view{};
}

unsigned Byte(std::string_view s, std::size_t pos) {
  return pos < s.size() ? static_cast<unsigned char>(s[pos]) : 0x100;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// An MPEG audio frame header: sync, a layer, a bit rate and a sample rate
// that are not the reserved values. Layer 00 is left out (that is AAC's ADTS).
bool IsMpegAudioFrame(std::string_view s) {
  const unsigned b1 = Byte(s, 1), b2 = Byte(s, 2);
  if (Byte(s, 0) != 0xFF || b1 > 0xFF || b2 > 0xFF || (b1 & 0xE0) != 0xE0) return false;
  const unsigned version = (b1 >> 3) & 3, layer = (b1 >> 1) & 3;
  const unsigned bitrate = b2 >> 4, rate = (b2 >> 2) & 3;
  return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

bool IsBmp(std::string_view s) {
  if (!StartsWith(s, "BM") || s.size() < 18) return false;
  if (s.substr(6, 4) != std::string_view("\0\0\0\0", 4)) return false;
  const unsigned info = Byte(s, 14) | Byte(s, 15) << 8 | Byte(s, 16) << 16 | Byte(s, 17) << 24;
  for (unsigned size : {12u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    if (info == size) return true;
  }
  return false;
}

// ISO base media files: "ftyp" at 4, the major brand at 8 and compatible
// brands after the minor version, within the box.
std::optional<MediaType> IsoMedia(std::string_view s) {
  if (At(s, 4, 4) != "ftyp") return std::nullopt;
  const std::size_t box = Byte(s, 0) << 24 | Byte(s, 1) << 16 | Byte(s, 2) << 8 | Byte(s, 3);
  const std::size_t end = std::min(s.size(), box < 16 ? std::size_t{16} : box);
  const std::string_view major = At(s, 8, 4);
  bool heif = false, avif = false;
  for (std::size_t pos = 8; pos + 4 <= end; pos += (pos == 8 ? 8 : 4)) {
    const std::string_view brand = s.substr(pos, 4);
    if (brand == "avif" || brand == "avis") avif = true;
    if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" ||
        brand == "mif1" || brand == "msf1" || brand == "hevc" || brand == "hevx")
      heif = true;
  }
  if (avif) return kAvif;
  if (heif) return kHeic;
  if (major == "M4A " || major == "M4B " || major == "M4P ") return kM4a;
  if (major == "qt  ") return kMov;
  return kMp4;
}

std::optional<MediaType> Ogg(std::string_view s) {
  // The first page's first packet starts after the 27-byte header and its
  // segment table.
  const unsigned segments = Byte(s, 26);
  if (segments > 0xFF) return kOga;
  const std::string_view packet = At(s, 27 + segments, 8);
  if (StartsWith(packet, "\x80theora") || StartsWith(packet, "fishead") ||
      StartsWith(packet, "\x01video"))
    return kOgv;
  return kOga;
}

// Matroska's DocType is a short string within the first element.
std::optional<MediaType> Matroska(std::string_view s) {
  const std::string_view first = s.substr(0, 64);
  if (first.find("webm") != std::string_view::npos) return kWebm;
  return kMkv;
}

// Well-formed UTF-8 with no control characters but tab, line ends and form
// feed; a sequence cut by the end of head is accepted.
bool IsPlainUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) return false;
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, min = 0x10000;
    } else {
      return false;
    }
    unsigned cp = c & (0x7F >> len);
    std::size_t j = 1;
    for (; j < len && i + j < s.size(); ++j) {
      const unsigned char d = static_cast<unsigned char>(s[i + j]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    if (j == len && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    i += j;
  }
  return true;
}

// Text a browser would treat as markup or a program would run, whatever the
// file is called. Looked for anywhere in the head, case-insensitively.
bool LooksLikeMarkupOrScript(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = AsciiLower(c);
  std::string_view text = lower;
  if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                           text.front() == '\n' || text.front() == '\f'))
    text.remove_prefix(1);
  if (StartsWith(text, "#!") || StartsWith(text, "<?") || StartsWith(text, "<!")) return true;
  static constexpr std::array<std::string_view, 12> kTags = {
      "<html",  "<head", "<body", "<script", "<iframe", "<svg",
      "<style", "<meta", "<link", "<object", "<embed",  "<img"};
  for (std::string_view tag : kTags) {
    if (text.find(tag) != std::string_view::npos) return true;
  }
  return false;
}

// GEDCOM data is plain text too, but it holds what the privacy rules hide:
// a reference to the file itself (or to another export) must not publish it.
bool IsGedcomText(std::string_view s) {
  if (StartsWith(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  return StartsWith(s, "0 HEAD") || StartsWith(s, "0 @");
}

bool IsWebVtt(std::string_view s) {
  if (StartsWith(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
  if (!StartsWith(s, "WEBVTT")) return false;
  return s.size() == 6 || s[6] == ' ' || s[6] == '\t' || s[6] == '\n' || s[6] == '\r';
}

}  // namespace

std::optional<MediaType> SniffMedia(std::string_view head) {
  const std::string_view s = head;
  if (StartsWith(s, "\xFF\xD8\xFF")) return kJpeg;
  if (StartsWith(s, "\x89PNG\r\n\x1A\n")) return kPng;
  if (StartsWith(s, "GIF87a") || StartsWith(s, "GIF89a")) return kGif;
  if (StartsWith(s, "RIFF") && At(s, 8, 4) == "WEBP") return kWebp;
  if (StartsWith(s, "RIFF") && At(s, 8, 4) == "WAVE") return kWav;
  if (StartsWith(s, std::string_view("II*\0", 4)) || StartsWith(s, std::string_view("MM\0*", 4)))
    return kTiff;
  if (IsBmp(s)) return kBmp;
  if (StartsWith(s, "%PDF-")) return kPdf;
  if (StartsWith(s, "ID3") || IsMpegAudioFrame(s)) return kMp3;
  if (StartsWith(s, "OggS")) return Ogg(s);
  if (StartsWith(s, "fLaC")) return kFlac;
  if (StartsWith(s, "\x1A\x45\xDF\xA3")) return Matroska(s);
  if (const std::optional<MediaType> iso = IsoMedia(s)) return iso;
  if (s.empty() || !IsPlainUtf8(s) || LooksLikeMarkupOrScript(s) || IsGedcomText(s))
    return std::nullopt;
  if (IsWebVtt(s)) return kVtt;
  return kText;
}

bool IsThumbnailable(const MediaType& type) {
  return type == kJpeg || type == kPng || type == kGif || type == kWebp || type == kTiff ||
         type == kHeic || type == kAvif;
}

}  // namespace kinloom
