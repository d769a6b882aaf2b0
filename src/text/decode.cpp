#include "text/decode.h"

#include <algorithm>
#include <cstring>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unistd.h>

#include "diag/warnings.h"
#include "text/ansel.h"
#include "text/codepages.h"
#include "text/utf8.h"
#include "utils/fatal.h"
#include "utils/strings.h"
#include "utils/words.h"

namespace kinloom {

namespace {

// Enough of the file's start to hold its HEAD record and the CHAR line in it.
constexpr std::size_t kHeadBytes = 1 << 16;
// A line longer than this is handed on in pieces; only a file that is not
// GEDCOM has such lines, and it is not held whole in memory for them.
constexpr std::size_t kMaxHeldLine = 1 << 20;

constexpr unsigned char kReplacementUtf8[3] = {0xEF, 0xBF, 0xBD};

bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t';
}

// The length of the UTF-8 sequence that begins with lead, 0 for a byte that
// begins none; and the range its second byte must lie in, which keeps out
// overlong forms, surrogates and code points above U+10FFFF.
struct Lead {
  unsigned char len;
  unsigned char lo;
  unsigned char hi;
};

Lead Utf8Lead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many bytes of the sequence at in[0, n) are valid: its whole length
// when it is complete and valid; fewer when it breaks off (the maximal
// subpart, replaced by one U+FFFD), or when n ends inside it (then the
// result is n and *cut is set).
std::size_t Utf8Valid(const unsigned char* in, std::size_t n, Lead lead, bool* cut) {
  *cut = false;
  for (std::size_t k = 1; k < lead.len; ++k) {
    if (k == n) {
      *cut = true;
      return k;
    }
    const unsigned char lo = k == 1 ? lead.lo : 0x80;
    const unsigned char hi = k == 1 ? lead.hi : 0xBF;
    if (in[k] < lo || in[k] > hi) return k;
  }
  return lead.len;
}

bool FileIsUtf8(std::FILE* file) {
  std::fseek(file, 0, SEEK_SET);
  auto buf = std::make_unique<unsigned char[]>(DecodingSource::kBlockSize + 8);
  std::size_t carry = 0;
  for (;;) {
    const std::size_t got = std::fread(buf.get() + carry, 1, DecodingSource::kBlockSize, file);
    const bool at_end = got < DecodingSource::kBlockSize;
    const std::size_t n = carry + got;
    const unsigned char* in = buf.get();
    std::size_t i = 0;
    carry = 0;
    while (i < n) {
      if (n - i >= 8 && (LoadWord(reinterpret_cast<const char*>(in + i)) & kHighBits) == 0) {
        i += 8;
        continue;
      }
      if (in[i] < 0x80) {
        ++i;
        continue;
      }
      const Lead lead = Utf8Lead(in[i]);
      if (lead.len == 0) return false;
      bool cut = false;
      const std::size_t k = Utf8Valid(in + i, n - i, lead, &cut);
      if (cut && !at_end) {
        carry = n - i;
        std::memmove(buf.get(), in + i, carry);
        break;
      }
      if (k != lead.len) return false;
      i += k;
    }
    if (at_end) return carry == 0;
  }
}

// UTF-16 without a byte-order mark: the first line ("0 HEAD") is ASCII, so
// one byte of every pair is NUL.
enum class Nuls { kNone, kLittle, kBig };

Nuls Utf16ByNuls(const unsigned char* p, std::size_t n) {
  std::size_t units = 0;
  bool little = true;
  bool big = true;
  for (std::size_t i = 0; i + 1 < n && units < 128; i += 2, ++units) {
    const unsigned char a = p[i];
    const unsigned char b = p[i + 1];
    const unsigned char c = a != 0 ? a : b;
    if (c == '\n' || c == '\r') break;
    little = little && a != 0 && b == 0;
    big = big && a == 0 && b != 0;
    if (!little && !big) return Nuls::kNone;
  }
  if (units < 2) return Nuls::kNone;
  return little ? Nuls::kLittle : big ? Nuls::kBig : Nuls::kNone;
}

// The value of the CHAR line at level 1 of the HEAD record the file begins
// with; found is false when there is none.
std::string CharValue(const unsigned char* p, std::size_t n, bool& found) {
  found = false;
  std::size_t i = 0;
  bool first = true;
  while (i < n) {
    std::size_t end = i;
    while (end < n && p[end] != '\n' && p[end] != '\r') ++end;
    std::size_t k = i;
    while (k < end && IsBlank(p[k])) ++k;
    int level = -1;
    if (k < end && IsAsciiDigit(p[k])) {
      level = 0;
      while (k < end && IsAsciiDigit(p[k]) && level < 100) level = level * 10 + (p[k++] - '0');
    }
    if (level >= 0) {
      while (k < end && IsBlank(p[k])) ++k;
      const std::size_t tag = k;
      while (k < end && !IsBlank(p[k])) ++k;
      const std::string_view token(reinterpret_cast<const char*>(p + tag), k - tag);
      if (first) {
        if (level != 0 || token != "HEAD") return {};
        first = false;
      } else if (level == 0) {
        return {};
      } else if (level == 1 && token == "CHAR") {
        while (k < end && IsBlank(p[k])) ++k;
        std::size_t last = end;
        while (last > k && IsBlank(p[last - 1])) --last;
        found = true;
        return std::string(reinterpret_cast<const char*>(p + k), last - k);
      }
    }
    i = end + 1;
  }
  return {};
}

// The value as the console may show it: printable ASCII, not too long.
std::string Printable(std::string_view value) {
  std::string out;
  for (const char c : value.substr(0, 32)) {
    const auto u = static_cast<unsigned char>(c);
    out += u >= 0x20 && u < 0x7F ? c : '?';
  }
  return out;
}

const icu::Normalizer2* NfcInstance() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  return U_SUCCESS(status) ? nfc : nullptr;
}

std::size_t AppendUtf8At(char* out, std::size_t o, char32_t c) {
  if (c < 0x80) {
    out[o++] = static_cast<char>(c);
  } else if (c < 0x800) {
    out[o++] = static_cast<char>(0xC0 | (c >> 6));
    out[o++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out[o++] = static_cast<char>(0xE0 | (c >> 12));
    out[o++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[o++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out[o++] = static_cast<char>(0xF0 | (c >> 18));
    out[o++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[o++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[o++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  return o;
}

std::size_t AppendReplacement(char* out, std::size_t o) {
  std::memcpy(out + o, kReplacementUtf8, 3);
  return o + 3;
}

}  // namespace

std::string_view EncodingName(Encoding encoding) {
  switch (encoding) {
  case Encoding::kUtf8: return "UTF-8";
  case Encoding::kUtf16Le: return "UTF-16LE";
  case Encoding::kUtf16Be: return "UTF-16BE";
  case Encoding::kAnsel: return "ANSEL";
  case Encoding::kWindows1252: return "Windows-1252";
  case Encoding::kCp437: return "code page 437";
  case Encoding::kMacRoman: return "Mac Roman";
  }
  return "UTF-8";
}

EncodingChoice ChooseEncoding(std::FILE* file) {
  std::fseek(file, 0, SEEK_SET);
  auto head = std::make_unique<unsigned char[]>(kHeadBytes);
  const std::size_t n = std::fread(head.get(), 1, kHeadBytes, file);
  std::clearerr(file);
  std::fseek(file, 0, SEEK_SET);
  const unsigned char* p = head.get();

  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
    return {Encoding::kUtf8, 3, "byte-order mark"};
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return {Encoding::kUtf16Le, 2, "byte-order mark"};
  if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return {Encoding::kUtf16Be, 2, "byte-order mark"};
  switch (Utf16ByNuls(p, n)) {
  case Nuls::kLittle: return {Encoding::kUtf16Le, 0, "NUL bytes in the first line"};
  case Nuls::kBig: return {Encoding::kUtf16Be, 0, "NUL bytes in the first line"};
  case Nuls::kNone: break;
  }

  bool found = false;
  const std::string value = CharValue(p, n, found);
  std::string upper = value;
  for (char& c : upper) c = AsciiUpper(c);
  const std::string named = found ? "CHAR " + Printable(value) : "no CHAR line";
  if (upper == "ANSEL") return {Encoding::kAnsel, 0, named};
  if (upper == "UTF-8" || upper == "UTF8") return {Encoding::kUtf8, 0, named};
  // UTF-16 would have been told by its NUL bytes.
  if (upper == "UNICODE") return {Encoding::kUtf8, 0, named + ", no UTF-16 bytes"};

  const bool utf8 = FileIsUtf8(file);
  std::clearerr(file);
  std::fseek(file, 0, SEEK_SET);
  if (utf8) return {Encoding::kUtf8, 0, named + ", valid UTF-8"};
  Encoding page = Encoding::kWindows1252;
  if (upper == "IBMPC") page = Encoding::kCp437;
  if (upper == "MACINTOSH") page = Encoding::kMacRoman;
  return {page, 0, named + ", not valid UTF-8"};
}

std::string EncodingLine(std::string_view file, const EncodingChoice& choice) {
  std::string line = "kinloom: ";
  line += file;
  line += ": reading ";
  line += EncodingName(choice.encoding);
  line += " (";
  line += choice.reason;
  line += ")";
  return line;
}

DecodingSource::DecodingSource(std::FILE* file, const EncodingChoice& choice, Warnings* warnings,
                               std::string file_name, std::size_t block_size)
    : file_(file),
      encoding_(choice.encoding),
      bom_(choice.bom),
      warnings_(warnings),
      file_name_(std::move(file_name)),
      block_size_(block_size == 0 ? 1 : block_size),
      in_(std::make_unique<unsigned char[]>(block_size_ + 8)) {
  const HighHalf* page = nullptr;
  switch (encoding_) {
  case Encoding::kWindows1252: page = &Windows1252High(); break;
  case Encoding::kCp437: page = &Cp437High(); break;
  case Encoding::kMacRoman: page = &MacRomanHigh(); break;
  default: break;
  }
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const char32_t c = page != nullptr                 ? (*page)[b - 0x80]
                       : encoding_ == Encoding::kAnsel ? AnselSpecial(static_cast<unsigned char>(b))
                                                       : 0;
    if (c == 0) continue;
    Utf8Seq& seq = high_[b - 0x80];
    seq.len = static_cast<unsigned char>(AppendUtf8At(seq.bytes, 0, c));
  }
  if (encoding_ == Encoding::kAnsel) composed_ = std::make_unique<Composed[]>(128 * 32);
  read_offset_ = static_cast<long>(bom_);
  std::fseek(file_, read_offset_, SEEK_SET);
}

DecodingSource::~DecodingSource() = default;

void DecodingSource::Rewind() {
  std::clearerr(file_);
  std::fseek(file_, static_cast<long>(bom_), SEEK_SET);
  carry_ = 0;
  out_len_ = 0;
  ready_pos_ = 0;
  ready_end_ = 0;
  eof_ = false;
  done_ = false;
  after_cr_ = false;
  dirty_ = false;
  line_start_ = 0;
  marks_.clear();
  read_offset_ = static_cast<long>(bom_);
  if (!first_pass_done_) {
    // A pass broken off counts again from the start.
    invalid_ = 0;
    first_invalid_line_ = 0;
  }
}

std::size_t DecodingSource::Read(char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (ready_pos_ < ready_end_) {
      const std::size_t k = std::min(n - got, ready_end_ - ready_pos_);
      std::memcpy(buf + got, out_.data() + ready_pos_, k);
      ready_pos_ += k;
      got += k;
      continue;
    }
    if (!Refill()) break;
  }
  return got;
}

bool DecodingSource::Refill() {
  if (ready_end_ > 0) {
    // Whatever was handed on goes; the line not yet complete stays.
    std::memmove(out_.data(), out_.data() + ready_end_, out_len_ - ready_end_);
    out_len_ -= ready_end_;
    if (dirty_) line_start_ -= ready_end_;
    ready_pos_ = 0;
    ready_end_ = 0;
  }
  // What stays holds no line end, so a long line is not searched again.
  const std::size_t held = out_len_;
  if (done_) return false;
  if (!eof_) {
    in_offset_ = read_offset_ - static_cast<long>(carry_);
    const std::size_t got = std::fread(in_.get() + carry_, 1, block_size_, file_);
    read_offset_ += static_cast<long>(got);
    if (got < block_size_) eof_ = true;  // the end of the file or a read error alike
    const std::size_t n = carry_ + got;
    // Room for the worst case: every byte three bytes of UTF-8 (a UTF-16
    // pair four), and the ANSEL marks still waiting for their base.
    const std::size_t room = out_len_ + 4 * n + 3 * marks_.size() + 64;
    if (out_.size() < room) out_.resize(std::max(room, 2 * out_.size()));
    std::size_t used = n;
    switch (encoding_) {
    case Encoding::kUtf8: used = DecodeUtf8(in_.get(), n, eof_); break;
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: used = DecodeUtf16(in_.get(), n, eof_); break;
    default: used = DecodeSingleByte(in_.get(), n); break;
    }
    carry_ = n - used;
    std::memmove(in_.get(), in_.get() + used, carry_);
  }
  if (eof_) {
    Finish();
    ready_end_ = out_len_;
  } else {
    std::size_t end = out_len_;
    while (end > held && out_[end - 1] != '\n') --end;
    if (end == held) end = 0;
    if (end == 0 && out_len_ > kMaxHeldLine) {
      // Normalisation never joins a character with an ASCII one after it, so
      // the text before the last ASCII byte can go as it is.
      end = out_len_;
      while (end > 0 && static_cast<unsigned char>(out_[end - 1]) >= 0x80) --end;
      end = end > 1 ? end - 1 : out_len_;
      if (dirty_) {
        const std::size_t rest = out_len_ - end;
        end = Normalise(line_start_, end, out_len_);
        out_len_ = end + rest;
        line_start_ = end;
      }
    }
    ready_end_ = end;
  }
  return true;
}

void DecodingSource::Finish() {
  marks_.clear();  // marks at the very end have no base
  if (dirty_) out_len_ = Normalise(line_start_, out_len_, out_len_);
  dirty_ = false;
  done_ = true;
  if (!first_pass_done_) {
    first_pass_done_ = true;
    if (warnings_ != nullptr) ReportInvalid(*warnings_, file_name_);
  }
}

void DecodingSource::ReportInvalid(Warnings& warnings, std::string_view file) {
  if (reported_ || invalid_ == 0) return;
  reported_ = true;
  std::string text(file);
  if (invalid_ == 1) {
    AppendFormat(text, ": 1 invalid byte sequence replaced by U+FFFD, on line %li",
                 first_invalid_line_);
  } else {
    AppendFormat(text, ": %li invalid byte sequences replaced by U+FFFD, the first on line %li",
                 invalid_, first_invalid_line_);
  }
  warnings.Warn("invalid bytes", text);
}

void DecodingSource::MarkDirty(std::size_t o) {
  if (dirty_) return;
  dirty_ = true;
  std::size_t start = o;
  while (start > 0 && out_[start - 1] != '\n') --start;
  line_start_ = start;
}

void DecodingSource::NoteInvalid(std::size_t i) {
  if (first_pass_done_) return;
  if (invalid_++ == 0) first_invalid_line_ = LineAt(in_offset_ + static_cast<long>(i));
}

long DecodingSource::LineAt(long offset) const {
  // Counted from the file itself, and only for the first invalid sequence:
  // the decoding of a sound file spends nothing on line numbers.
  const bool utf16 = encoding_ == Encoding::kUtf16Le || encoding_ == Encoding::kUtf16Be;
  const std::size_t unit = utf16 ? 2 : 1;
  const std::size_t low = encoding_ == Encoding::kUtf16Be ? 1 : 0;
  // A stream without a descriptor (a file read from an archive) is read
  // through itself and left where the decoding had it.
  const int fd = fileno(file_);
  const long resume = fd < 0 ? std::ftell(file_) : 0;
  const auto read_at = [&](char* into, std::size_t want, long at) -> ssize_t {
    if (fd >= 0) return pread(fd, into, want, at);
    if (std::fseek(file_, at, SEEK_SET) != 0) return -1;
    return static_cast<ssize_t>(std::fread(into, 1, want, file_));
  };
  std::string buf(1 << 16, '\0');
  long lines = 1;
  bool after_cr = false;
  long pos = static_cast<long>(bom_);
  while (pos < offset) {
    std::size_t want = std::min<std::size_t>(buf.size(), static_cast<std::size_t>(offset - pos));
    want -= want % unit;
    if (want == 0) break;
    const ssize_t got = read_at(buf.data(), want, pos);
    if (got <= 0) break;
    const std::size_t units = static_cast<std::size_t>(got) / unit;
    for (std::size_t k = 0; k < units; ++k) {
      const char* u = buf.data() + k * unit;
      const bool ascii_only = !utf16 || u[1 - low] == 0;
      const char c = ascii_only ? u[low] : 'x';
      if (c == '\n') {
        if (!after_cr) ++lines;
        after_cr = false;
      } else {
        after_cr = c == '\r';
        if (after_cr) ++lines;
      }
    }
    pos += static_cast<long>(units * unit);
  }
  if (fd < 0) {
    std::clearerr(file_);
    std::fseek(file_, resume, SEEK_SET);
  }
  return lines;
}

std::size_t DecodingSource::EndLine(std::size_t o) {
  marks_.clear();  // a mark before the line end has no base
  if (dirty_) {
    o = Normalise(line_start_, o, o);
    dirty_ = false;
  }
  return o;
}

std::size_t DecodingSource::Normalise(std::size_t start, std::size_t end, std::size_t tail) {
  static const icu::Normalizer2* const nfc = NfcInstance();
  if (nfc == nullptr || end == start) return end;
  const icu::StringPiece line(out_.data() + start, static_cast<std::int32_t>(end - start));
  UErrorCode status = U_ZERO_ERROR;
  if (nfc->isNormalizedUTF8(line, status) && U_SUCCESS(status)) return end;
  scratch_.clear();
  icu::StringByteSink<std::string> sink(&scratch_);
  status = U_ZERO_ERROR;
  nfc->normalizeUTF8(0, line, sink, nullptr, status);
  if (U_FAILURE(status)) return end;
  // NFC may lengthen a line (up to three times); the output must hold it,
  // what follows it and the room the rest of the block needs.
  const std::size_t need = start + scratch_.size() + (out_.size() - end);
  if (need > out_.size()) out_.resize(need);
  std::memmove(out_.data() + start + scratch_.size(), out_.data() + end, tail - end);
  std::memcpy(out_.data() + start, scratch_.data(), scratch_.size());
  return start + scratch_.size();
}

std::size_t DecodingSource::AppendCluster(std::size_t o, const char* base, std::size_t base_len) {
  // A base and its marks are normalised on their own: nothing before an
  // ANSEL base letter joins it, and what follows is the next base. The usual
  // cluster, an ASCII letter with one mark, is composed once per file.
  Composed* slot = nullptr;
  if (marks_.size() == 1 && base_len == 1) {
    slot = &composed_[static_cast<unsigned char>(base[0]) * 32 +
                      (static_cast<unsigned char>(marks_[0]) - 0xE0)];
    if (slot->len != Composed::kUnknown) {
      std::memcpy(out_.data() + o, slot->bytes, slot->len);
      marks_.clear();
      return o + slot->len;
    }
  }
  std::string cluster(base, base_len);
  for (const char m : marks_) AppendUtf8(cluster, AnselMark(static_cast<unsigned char>(m)));
  marks_.clear();
  static const icu::Normalizer2* const nfc = NfcInstance();
  scratch_.clear();
  UErrorCode status = U_ZERO_ERROR;
  if (nfc != nullptr) {
    icu::StringByteSink<std::string> sink(&scratch_);
    nfc->normalizeUTF8(0,
                       icu::StringPiece(cluster.data(), static_cast<std::int32_t>(cluster.size())),
                       sink, nullptr, status);
  }
  const std::string& text = nfc != nullptr && U_SUCCESS(status) ? scratch_ : cluster;
  if (o + text.size() + 64 > out_.size()) out_.resize(o + text.size() + out_.size());
  std::memcpy(out_.data() + o, text.data(), text.size());
  if (slot != nullptr && text.size() <= sizeof slot->bytes) {
    slot->len = static_cast<unsigned char>(text.size());
    std::memcpy(slot->bytes, text.data(), text.size());
  }
  return o + text.size();
}

std::size_t DecodingSource::DecodeSingleByte(const unsigned char* in, std::size_t n) {
  const bool ansel = encoding_ == Encoding::kAnsel;
  std::size_t o = out_len_;
  std::size_t i = 0;
  if (after_cr_ && n > 0) {
    after_cr_ = false;
    if (in[0] == '\n') i = 1;
  }
  while (i < n) {
    if (marks_.empty()) {
      // Most of a file is ASCII: eight bytes at a time, up to the first byte
      // that needs a look.
      char* out = out_.data();
      while (n - i >= 8) {
        const std::uint64_t w = LoadWord(reinterpret_cast<const char*>(in + i));
        if (((w & kHighBits) | ZeroBytes(w ^ (kEveryByte * '\r'))) != 0) break;
        std::memcpy(out + o, in + i, 8);
        o += 8;
        i += 8;
      }
      if (i == n) break;
    }
    const unsigned char b = in[i++];
    if (b < 0x80) {
      if (!marks_.empty()) {
        // A mark belongs to the character after it; before a blank, a
        // control or the line end it has none and is dropped.
        if (b > ' ' && b != 0x7F) {
          const char c = static_cast<char>(b);
          o = AppendCluster(o, &c, 1);
          continue;
        }
        marks_.clear();
      }
      if (b == '\r') {
        out_[o++] = '\n';
        if (i < n) {
          if (in[i] == '\n') ++i;
        } else {
          after_cr_ = true;
        }
        continue;
      }
      out_[o++] = static_cast<char>(b);
      continue;
    }
    if (ansel && AnselMark(b) != 0) {
      marks_ += static_cast<char>(b);
      continue;
    }
    const Utf8Seq& seq = high_[b - 0x80];
    const char* bytes = seq.bytes;
    std::size_t len = seq.len;
    if (len == 0) {
      NoteInvalid(i - 1);
      bytes = reinterpret_cast<const char*>(kReplacementUtf8);
      len = 3;
    }
    if (!marks_.empty()) {
      o = AppendCluster(o, bytes, len);
    } else {
      std::memcpy(out_.data() + o, bytes, len);
      o += len;
    }
  }
  out_len_ = o;
  return n;
}

std::size_t DecodingSource::DecodeUtf8(const unsigned char* in, std::size_t n, bool at_end) {
  std::size_t o = out_len_;
  std::size_t i = 0;
  if (after_cr_ && n > 0) {
    after_cr_ = false;
    if (in[0] == '\n') i = 1;
  }
  while (i < n) {
    {
      const std::uint64_t lf = dirty_ ? kEveryByte * '\n' : kEveryByte * '\r';
      char* out = out_.data();
      while (n - i >= 8) {
        const std::uint64_t w = LoadWord(reinterpret_cast<const char*>(in + i));
        if (((w & kHighBits) | ZeroBytes(w ^ (kEveryByte * '\r')) | ZeroBytes(w ^ lf)) != 0) break;
        std::memcpy(out + o, in + i, 8);
        o += 8;
        i += 8;
      }
      if (i == n) break;
    }
    const unsigned char b = in[i];
    if (b < 0x80) {
      ++i;
      if (b == '\n' || b == '\r') {
        o = EndLine(o);
        out_[o++] = '\n';
        if (b == '\r') {
          if (i < n) {
            if (in[i] == '\n') ++i;
          } else {
            after_cr_ = true;
          }
        }
        continue;
      }
      out_[o++] = static_cast<char>(b);
      continue;
    }
    const Lead lead = Utf8Lead(b);
    if (lead.len == 0) {
      NoteInvalid(i);
      o = AppendReplacement(out_.data(), o);
      ++i;
      continue;
    }
    bool cut = false;
    const std::size_t k = Utf8Valid(in + i, n - i, lead, &cut);
    if (cut && !at_end) break;  // the rest comes with the next block
    if (k == lead.len) {
      // Up to U+02FF every character is a starter that NFC leaves alone and
      // that nothing before it joins; only from the combining marks on may a
      // line need normalising.
      if (b >= 0xCC) MarkDirty(o);
      std::memcpy(out_.data() + o, in + i, k);
      o += k;
    } else {
      NoteInvalid(i);
      o = AppendReplacement(out_.data(), o);
    }
    i += k;
  }
  out_len_ = o;
  return i;
}

std::size_t DecodingSource::DecodeUtf16(const unsigned char* in, std::size_t n, bool at_end) {
  const bool little = encoding_ == Encoding::kUtf16Le;
  const auto unit = [in, little](std::size_t i) -> char32_t {
    return little ? in[i] | (in[i + 1] << 8) : (in[i] << 8) | in[i + 1];
  };
  std::size_t o = out_len_;
  std::size_t i = 0;
  if (after_cr_) {
    if (n < 2 && !at_end) return 0;
    after_cr_ = false;
    if (n >= 2 && unit(0) == '\n') i = 2;
  }
  while (n - i >= 2) {
    char32_t c = unit(i);
    if (c < 0x80) {
      i += 2;
      if (c == '\n' || c == '\r') {
        o = EndLine(o);
        out_[o++] = '\n';
        if (c == '\r') {
          if (n - i >= 2) {
            if (unit(i) == '\n') i += 2;
          } else {
            after_cr_ = true;
          }
        }
        continue;
      }
      out_[o++] = static_cast<char>(c);
      continue;
    }
    std::size_t len = 2;
    bool valid = true;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (n - i < 4 && !at_end) break;
      const char32_t low = n - i >= 4 ? unit(i + 2) : 0;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        len = 4;
      } else {
        valid = false;  // a lone high surrogate
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      valid = false;  // a lone low surrogate
    }
    if (c >= 0x300) MarkDirty(o);
    if (!valid) {
      NoteInvalid(i);
      c = kReplacementChar;
    }
    o = AppendUtf8At(out_.data(), o, c);
    i += len;
  }
  if (at_end && i < n) {
    // An odd byte at the end is half a character.
    NoteInvalid(i);
    o = AppendReplacement(out_.data(), o);
    i = n;
  }
  out_len_ = o;
  return i;
}

}  // namespace kinloom
