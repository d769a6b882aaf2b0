/*
 * Turns a record's key into the relative path of its page: a room, a folder of three hex digits
 * and a file name. The name comes from the uid, else the xref, else the position, and the folder
 * is computed from the finished name, so the same key gives the same path without any table.
 * Changing a step here moves existing pages.
 */
#include "process/person_addresses.h"

#include <array>

namespace kinloom {

namespace {

constexpr std::size_t kKeptChars = 40;
constexpr std::size_t kHashChars = 8;

bool IsUpperOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}

// Names that Windows keeps for devices, whatever their case or extension.
bool IsDeviceName(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
  for (std::string_view d : kPlain) {
    if (name == d) return true;
  }
  return name.size() == 4 && (name.substr(0, 3) == "com" || name.substr(0, 3) == "lpt") &&
         name[3] >= '0' && name[3] <= '9';
}

// A key that is written as it stands, in lower case: no two such keys give
// the same name, and none gives a name with a hyphen.
bool IsPlainKey(std::string_view key) {
  if (key.empty() || key.size() > kKeptChars) return false;
  for (char c : key) {
    if (!IsUpperOrDigit(c)) return false;
  }
  return true;
}

void AppendKeyName(std::string& out, std::string_view key) {
  const std::size_t start = out.size();
  if (IsPlainKey(key)) {
    for (char c : key) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (!IsDeviceName(std::string_view(out).substr(start))) return;
  } else {
    // A run of other characters becomes one hyphen, written only before a later kept character, so
    // none leads or trails: "@I 12@" gives "i-12". The length is tested before that hyphen, so
    // this part can reach 41 characters.
    bool gap = false;
    for (char c : key) {
      if (out.size() - start >= kKeptChars) break;
      if (IsUpperOrDigit(c) || IsLower(c)) {
        if (gap && out.size() > start) out += '-';
        gap = false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      } else {
        gap = true;
      }
    }
    if (out.size() == start) out += 'x';
  }
  // The hash tells apart the keys that the letters above leave alike.
  static constexpr char kBase32[] = "abcdefghijklmnopqrstuvwxyz234567";
  // Hashes the key as given, case included: "I12" stays "i12", while "i12" gets a suffix. Eight
  // characters of 5 bits use the low 40 bits.
  std::uint64_t h = Fnv1a64(key);
  out += '-';
  for (std::size_t i = 0; i < kHashChars; ++i) {
    out += kBase32[h & 31U];
    h >>= 5;
  }
}

std::string PagePath(std::string_view room, const RecordKey& key) {
  const std::string name = RecordPageName(key);
  static constexpr char kHex[] = "0123456789abcdef";
  const int folder = PageFolder(name);
  std::string path(room);
  path += '/';
  // Three digits tell apart folders 0 to 4095; folder 26 is "01a".
  path += kHex[(folder >> 8) & 15];
  path += kHex[(folder >> 4) & 15];
  path += kHex[folder & 15];
  path += '/';
  path += name;
  path += ".htm";
  return path;
}

}  // namespace

std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : bytes) {
    // Without the cast, bytes from 0x80 would sign-extend where char is signed and change the
    // hash.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

std::string RecordPageName(const RecordKey& key) {
  std::string name;
  if (!key.uid.empty()) {
    // Key names never contain an underscore, so the "u_" and "n_" names cannot meet one made from
    // an xref.
    name = "u_";
    AppendKeyName(name, key.uid);
  } else if (!key.xref.empty()) {
    AppendKeyName(name, key.xref);
  } else {
    name = "n_" + std::to_string(key.position + 1);
  }
  return name;
}

int PageFolder(std::string_view name) {
  return static_cast<int>(Fnv1a64(name) % static_cast<std::uint64_t>(kPageFolders));
}

std::string PersonPagePath(const RecordKey& key) {
  return PagePath("people", key);
}
std::string SourcePagePath(const RecordKey& key) {
  return PagePath("sources", key);
}

}  // namespace kinloom
