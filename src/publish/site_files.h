#pragma once

// What an output directory holds, and moving its files between an old site
// and a new one. Paths inside a site are relative, with '/' between parts.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kinloom {

// The marker of a batch site: its first line names it, every further line is
// a file the run that wrote the site wrote, so that the next run knows which
// files are its own and which the owner put there.
inline constexpr const char* kMarkerName = ".kinloom-site";
inline constexpr const char* kMarkerSignature =
    "KINLOOM site: files written by its last run";

enum class SiteKind {
  kAbsent,
  kEmpty,
  kBatch,    // holds the marker
  kClassic,  // surname.htm and a main page with KINLOOM's credit line
  kForeign,  // anything else that is not empty
  kNotDirectory,
};

// Reads only names and the few pages that may be the main page.
SiteKind KindOf(const std::filesystem::path& dir);

// The files the run that wrote dir wrote: the marker's list (names that
// would leave dir are dropped), or for a classic site its *.htm and *.txt.
std::set<std::string> FilesWrittenBefore(const std::filesystem::path& dir,
                                         SiteKind kind);

// Every file under dir that is not a directory, sorted; the marker aside.
std::vector<std::string> FilesUnder(const std::filesystem::path& dir);

// Writes the marker listing files into dir. Throws PublishError.
void WriteMarker(const std::filesystem::path& dir,
                 const std::vector<std::string>& files);

// Brings every file of from that is not in skip and not already in to into
// to, as a hard link (a copy where the file system refuses one), with the
// directories that lead to it; empty directories of from come too. Throws
// PublishError.
void Carry(const std::filesystem::path& from, const std::filesystem::path& to,
           const std::set<std::string>& skip);

// For each of pages whose bytes in to equal the same file's in from, gives
// the file in to the access and modification times of the one in from.
// Throws PublishError.
void KeepTimesOfSame(const std::filesystem::path& from,
                     const std::filesystem::path& to,
                     const std::vector<std::string>& pages);

}  // namespace kinloom
