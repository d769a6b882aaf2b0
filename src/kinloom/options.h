#pragma once

// The command line: what kind of run it asks for and the batch mode's
// settings, checked whole before anything on disk is touched.

#include <string>
#include <vector>

namespace kinloom {

struct BatchOptions {
  std::string file;             // the GEDCOM file
  std::string output = "html";  // -o, --output
  std::string title;            // -t, --title; empty: from the file's name
  bool title_given = false;
  long per_page = 20;  // -n, --per-page
  bool gendex = false;
  bool gender = false;
  bool index_dates = false;
  bool is_private = false;      // --private: with --classic, the dialogue's guess
  long born_after = 1880;       // --classic only
  long married_after = 1900;    // --classic only
  std::string living = "hide";  // --living: "hide", "names" or "show"
  long max_age = 110;           // --max-age
  std::string privacy_report;   // --privacy-report; empty: none
  bool colors_given = false;
  std::string colors[4] = {"FFFFFF", "000000", "FF0000", "0000FF"};  // upper case
  std::string main_page = "index";
  std::string background;
  std::string owner;
  std::vector<std::string> address;  // at most 10
  std::string phone;
  std::string email;
  std::string homepage;
  bool quiet = false;    // -q
  bool verbose = false;  // -v
  bool strict = false;
  bool classic = false;  // implies strict and the classic theme
  bool force = false;
  bool wait = false;             // for another run publishing beside DIR
  std::string theme = "modern";  // "modern" or "classic"
  std::string lang = "en";
  std::string base_url;  // ends with '/' when given
  std::string media;     // --media: a folder of media files; empty: none
  bool noindex = false;
  bool no_search = false;
  // What the run warns about once its warnings are printed: options that do
  // nothing with the chosen theme, control characters dropped from texts.
  std::vector<std::string> warnings;
};

enum class CommandKind {
  kDialogue,     // no argument at all
  kShowHelp,     // text: the help, for standard output
  kShowVersion,  // text: the version, for standard output
  kBatch,        // options
  kUsageError,   // text: the error lines for standard error, status 2
};

struct Command {
  CommandKind kind = CommandKind::kDialogue;
  BatchOptions options;
  std::string text;
};

Command ParseCommandLine(int argc, const char* const* argv);

}  // namespace kinloom
