#pragma once

// What an output directory holds, and moving its files between an old site
// and a new one. Paths inside a site are relative, with '/' between parts.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kinloom {

// The marker of a batch site: its first line names it, every further line is
// a file the run that wrote the site wrote, as "SIZE SECONDS.NANOSECONDS
// PATH", so that the next run knows which files are its own and which the
// owner put there or changed since. Lines of a bare path, from markers of
// older runs, are taken as the run's own without that check.
inline constexpr const char* kMarkerName = ".kinloom-site";
inline constexpr const char* kMarkerSignature = "KINLOOM site: files written by its last run";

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

// Whether a KINLOOM run gives a file of this name at the top of a site; the
// main page, whose name the owner chooses, is known by its credit line.
bool IsKinloomName(std::string_view name);

struct EarlierRun {
  std::set<std::string> files;                // the earlier run's, unchanged since
  std::vector<std::string> changed;           // on its list but changed since: the owner's
  std::map<std::string, std::string> stamps;  // of files, as the marker has them
};

// The files the run that wrote dir wrote: the marker's list (names that would
// leave dir are dropped, files changed since are the owner's), or without a
// marker the files at the top of dir that bear a KINLOOM name.
EarlierRun FilesWrittenBefore(const std::filesystem::path& dir, SiteKind kind);

// The first mount point strictly below dir, relative to it; empty if none.
std::string MountBelow(const std::filesystem::path& dir);

// Whether path is the root of a mount other than the one of the directory
// that holds it.
bool IsMountRoot(const std::filesystem::path& path);

// Gives to the owner, group, extended attributes (ACLs among them) and mode
// of from. The owner only where the run may give it. Throws PublishError.
void CopyOwnership(const std::filesystem::path& from, const std::filesystem::path& to);

// Every file under dir that is not a directory, sorted; the marker aside.
std::vector<std::string> FilesUnder(const std::filesystem::path& dir);

// Writes the marker listing files of dir with their sizes and times, in place
// of whatever stands at its name (a link is replaced, never written through).
// Throws PublishError.
// previous: the earlier marker's records, kept for files that stand as
// they recorded.
void WriteMarker(const std::filesystem::path& dir, const std::vector<std::string>& files,
                 const std::map<std::string, std::string>& previous = {});

// Brings every file of from that is not in skip and not already in to into
// to, as a hard link (a copy where the file system refuses one), with the
// directories that lead to it, each with its owner, group and mode; empty
// directories of from come too. Links are carried as links, never followed,
// and a mount is never entered. Throws PublishError.
void Carry(const std::filesystem::path& from, const std::filesystem::path& to,
           const std::set<std::string>& skip);

// For each of pages whose bytes in to equal the same file's in from, gives
// the file in to the access and modification times of the one in from.
// Throws PublishError.
void KeepTimesOfSame(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::vector<std::string>& pages);

}  // namespace kinloom
