/*
 * Reads the entries of a .pot or .po file into plain structs, keeping the ids and dropping the
 * translations. The reader goes line by line, fills one current entry, and stores it when the next
 * entry starts or the input ends.
 */
#pragma once

// The entries of a gettext template, read for the tests that hold every
// catalog to it: enough of the .po syntax for files that msgfmt accepts.

#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"

namespace kinloom::testing {

struct PotEntry {
  std::string context;
  std::string msgid;
  std::string msgid_plural;  // empty: not a plural entry
  bool fuzzy = false;
};

// Takes what lies between the first and last quote, so a leading keyword falls away. A backslash
// before anything but n or t yields that character itself, which covers \" and \\.
inline std::string PoUnquote(std::string_view line) {
  const std::size_t open = line.find('"');
  const std::size_t close = line.rfind('"');
  std::string out;
  if (open == std::string_view::npos || close <= open) return out;
  for (std::size_t k = open + 1; k < close; ++k) {
    if (line[k] != '\\' || k + 1 >= close) {
      out += line[k];
      continue;
    }
    const char c = line[++k];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// Every entry but the header, in file order.
inline std::vector<PotEntry> ReadPotEntries(const std::string& path) {
  std::vector<PotEntry> entries;
  PotEntry current;
  // Points into current, which finish() resets in place, so it stays valid across entries.
  std::string* continued = nullptr;
  bool in_msgstr = false, next_fuzzy = false;
  const auto finish = [&] {
    // The header has neither context nor msgid, so it is dropped here.
    if (!current.msgid.empty() || !current.context.empty()) entries.push_back(current);
    current = {};
  };
  std::istringstream in(ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    // Held back until the msgid line, because the previous entry is still in current.
    if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) next_fuzzy = true;
    if (line.empty() || line[0] == '#') continue;
    const bool starts_entry = line.rfind("msgctxt ", 0) == 0 || line.rfind("msgid ", 0) == 0;
    // Requiring a msgstr first keeps a msgctxt and its msgid in one entry.
    if (starts_entry && in_msgstr) {
      finish();
      in_msgstr = false;
    }
    if (line.rfind("msgctxt ", 0) == 0) {
      current.context = PoUnquote(line);
      continued = &current.context;
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      current.msgid_plural = PoUnquote(line);
      continued = &current.msgid_plural;
    } else if (line.rfind("msgid ", 0) == 0) {
      current.msgid = PoUnquote(line);
      current.fuzzy = next_fuzzy;
      next_fuzzy = false;
      continued = &current.msgid;
    } else if (line.rfind("msgstr", 0) == 0) {
      in_msgstr = true;
      // Makes the continuation lines of a translation be skipped.
      continued = nullptr;
    } else if (line[0] == '"' && continued != nullptr) {
      *continued += PoUnquote(line);
    }
  }
  finish();
  return entries;
}

}  // namespace kinloom::testing
