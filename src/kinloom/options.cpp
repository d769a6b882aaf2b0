/*
 * Turns the command line into a Command that says what to run and with which settings.
 * ParseCommandLine registers the options with CLI11 through Build, repairs empty "--name=" values
 * with SplitEmptyValues, parses, and gives the raw text to Check. Raw values are collected without
 * judgement in RawOptions; Check then tests them, fills BatchOptions and calls AddBatchWarnings
 * last. The first problem found ends the work and comes back as a usage error, so a kBatch command
 * has passed every test here. Apart from looking up paths, nothing here touches the disk.
 */
#include "kinloom/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/kinloom.h"
#include "text/controls.h"
#include "text/utf8.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

constexpr const char* kTryHelp = "Try 'kinloom --help'.\n";
// The limit is also spelled out in the --per-page message in Check; change both together.
constexpr long kMaxNumber = 2147483647;
// Bounds the two year options and --max-age, and is repeated in their messages.
constexpr long kMaxYear = 9999;
constexpr std::size_t kMaxAddressLines = 10;

// Values as CLI11 collects them: every occurrence kept, so that a repeated
// option is seen and refused here instead of the last one quietly winning.
struct RawOptions {
  // A vector although one FILE is allowed, so that Check can name the second one in its error.
  std::vector<std::string> file;
  std::vector<std::string> output, title, per_page, born_after, married_after, colors, main_page,
      background, owner, address, phone, email, homepage, theme, lang, base_url, media, living,
      max_age, privacy_report;
  // Flags count how often they are given.
  int gendex = 0, gender = 0, index_dates = 0, is_private = 0;
  int quiet = 0, verbose = 0, strict = 0, classic = 0, force = 0, wait = 0;
  int noindex = 0, no_search = 0;
};

// Printed by HelpFormatter in place of the usage line CLI11 would build, so its line breaks are
// set by hand.
constexpr const char* kUsage =
    "Usage: kinloom [OPTIONS] FILE\n"
    "       kinloom\n"
    "\n"
    "Turns the GEDCOM file FILE into a static web site of linked HTML pages.\n"
    "\n"
    "Without any argument kinloom asks its settings in a console dialogue and\n"
    "writes the classic site into ./html, after deleting every *.htm and "
    "*.txt\n"
    "file there. With FILE it runs in batch mode: no questions, the settings "
    "from\n"
    "the options below (the dialogue's defaults otherwise), progress, warnings "
    "and\n"
    "errors on standard error and one closing line on standard output. FILE "
    "may\n"
    "be UTF-8, UTF-16, ANSEL, Windows-1252, code page 437 or Mac Roman; - is\n"
    "standard input. Input that cannot be read twice (a pipe, a FIFO) is copied\n"
    "first into a temporary file in TMPDIR, which is gone when the run ends.\n"
    "FILE may also be a GEDCOM archive (.gdz, known by its content): a zip\n"
    "holding gedcom.ged and the media it names, read without unpacking it.\n"
    "\n";

// Help text that restates rules kept in other code: the page names here match those
// MainPageProblem reserves, and the exit statuses match what main returns. A change there needs
// one here.
constexpr const char* kFooter =
    "Themes and the files they write into DIR:\n"
    "  classic  HTML of few tags, CR LF line ends, characters as entities:\n"
    "           index.htm (or NAME.htm of --main-page), the main page;\n"
    "           surname.htm, the surname list; idx<letter>.htm and idx0.htm,\n"
    "           the index pages; dat<n>.htm, the family groups; gendex.txt\n"
    "           with --gendex\n"
    "  modern   HTML5 in UTF-8, LF line ends: the same files under the same\n"
    "           names, and kinloom.css; search.htm, its script search.js and\n"
    "           its index files search-*.js (unless --no-search); sitemap.xml\n"
    "           and robots.txt with --base-url; media/, the pictures,\n"
    "           documents and sound the pages show, with their thumbnails\n"
    "\n"
    "Publishing: the new site is written beside DIR and exchanged with it in "
    "one\n"
    "step once every page is written. Of the old DIR only the files a KINLOOM "
    "run\n"
    "wrote are left out; every other file, a robots.txt or sitemap.xml of your "
    "own\n"
    "and FILE included, is carried over, and so are DIR's mode, owner and "
    "ACLs.\n"
    "A failed or interrupted run leaves DIR as it was. A non-empty DIR that is "
    "not\n"
    "a KINLOOM site, a DIR with a mount point inside it and the current "
    "directory\n"
    "are refused; --force writes into DIR in place instead. One run at a time\n"
    "publishes into a directory; another fails at once, or waits with --wait.\n"
    "\n"
    "Living people (but with --classic): the first rule that applies decides.\n"
    "  1. RESN confidential or privacy, or _PRIVATE Y: restricted\n"
    "  2. LVG, LIVING or _LIVING Y with a death, burial or cremation: restricted\n"
    "  3. a death, burial or cremation (DEAT, BURI, CREM), dated or not: dead\n"
    "  4. LVG, LIVING or _LIVING Y: living; _LIVING N: dead\n"
    "  5. a dated fact of the person or a spouse family ended more than\n"
    "     --max-age years ago: dead\n"
    "  6. a birth, christening or baptism within --max-age years: living\n"
    "  7. births of relatives up to two generations away bound the birth: if\n"
    "     the latest it can be is more than --max-age years ago, dead; else living\n"
    "  8. no evidence either way: living\n"
    "Living and restricted people keep their name and links, nothing else. The\n"
    "--privacy-report FILE has a header line and one tab-separated line for each\n"
    "of them: identifier, name, decision (living, restricted, no evidence) and\n"
    "the evidence in words.\n"
    "\n"
    "SOURCE_DATE_EPOCH, when set, gives the date the main page shows and the day\n"
    "the ages of the living are reckoned from.\n"
    "\n"
    "Exit status:\n"
    "  0  the site is written\n"
    "     and in place, even if standard output then failed (a warning)\n"
    "  1  the run failed: FILE cannot be read or is refused, a write failed, "
    "or\n"
    "     --strict met a broken reference or a duplicated identifier, DIR was\n"
    "     refused, or another run was publishing; DIR is then as it was\n"
    "  2  usage error; nothing on disk was touched\n"
    "\n"
    "See kinloom(1) for the whole manual.";

// The usage and the description come first, FILE is described there, and
// the options follow in their groups.
class HelpFormatter : public CLI::Formatter {
 public:
  // Returns nothing because kUsage already holds the description; make_positionals below does the
  // same for FILE.
  std::string make_description(const CLI::App*) const override { return ""; }
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string(kUsage);
  }
  std::string make_positionals(const CLI::App*) const override { return ""; }
  // One blank line between groups, not CLI11's two.
  std::string make_group(std::string group, bool is_positional,
                         std::vector<const CLI::Option*> opts) const override {
    std::string out = group + ":\n";
    for (const CLI::Option* opt : opts) out += make_option(opt, is_positional);
    return out;
  }
};

// Binds every option to a member of raw by reference, so raw must stay alive and in place until
// the parse is over. Values are stored as plain text here; ranges, spellings and combinations are
// left to Check.
void Build(CLI::App& app, RawOptions& raw) {
  app.formatter(std::make_shared<HelpFormatter>());
  // Must follow the formatter call above, since it sets the width on whichever formatter is
  // installed at that moment.
  app.get_formatter()->column_width(28);
  app.footer(kFooter);
  // Unknown arguments are collected instead of refused by CLI11, so Check can report the first one
  // in this program's own wording.
  app.allow_extras();
  app.add_option("FILE", raw.file)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // Registers an option that takes exactly one argument per occurrence. Refusing extra arguments
  // keeps "--title Smith f.ged" from swallowing f.ged, and TakeAll keeps both values of a repeated
  // option for Check to show.
  const auto value = [&app](const char* names, std::vector<std::string>& into, const char* type,
                            const char* what, const char* group) {
    app.add_option(names, into, what)
        ->type_name(type)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(group);
  };
  // Binding to an int makes CLI11 count the occurrences. With the override disabled, "--quiet=yes"
  // is a parse error, which ParseErrorLine rewords.
  const auto flag = [&app](const char* names, int& into, const char* what, const char* group) {
    app.add_flag(names, into, what)->disable_flag_override()->group(group);
  };

  const char* site = "Site";
  value("-o,--output", raw.output, "DIR", "where the site goes (default: html)", site);
  value("-t,--title", raw.title, "TEXT",
        "the site's title (default: FILE's name without\ndirectory and "
        "extension, _ read as blanks)",
        site);
  value("-n,--per-page", raw.per_page, "N", "family groups per data page (default: 20)", site);
  value("--main-page", raw.main_page, "NAME",
        "the main page is NAME.htm (default: index);\nletters, digits, _ and - "
        "only",
        site);
  flag("--gendex", raw.gendex, "also write gendex.txt for search services", site);
  flag("--gender", raw.gender, "show the gender of individuals", site);
  flag("--index-dates", raw.index_dates, "show birth and death dates on the index pages", site);

  const char* living = "Living people";
  value("--living", raw.living, "hide|names|show",
        "what the site shows of people taken to be living\nor restricted: hide (the "
        "default) their name\nand links only; names the same with \"Living\"\nfor the "
        "given names; show everything",
        living);
  value("--max-age", raw.max_age, "N", "nobody lives longer than N years (default 110)", living);
  value("--privacy-report", raw.privacy_report, "FILE",
        "write to FILE, outside DIR, why each hidden\nperson is hidden", living);
  flag("--private", raw.is_private,
       "--living hide; with --classic the dialogue's\nguess: hide the dates of people born "
       "or\nmarried after the years below",
       living);
  value("--born-after", raw.born_after, "YEAR",
        "--classic --private, a file without LVG tags:\ntake people born after YEAR to be "
        "living\n(default 1880)",
        living);
  value("--married-after", raw.married_after, "YEAR",
        "the same for people married after YEAR\n(default 1900)", living);

  const char* look = "Look";
  value("--theme", raw.theme, "modern|classic", "the page form (default: modern)", look);
  value("--colors", raw.colors, "BG,TEXT,LINK,VLINK",
        "four colours of six hexadecimal digits: the\nbackground, text, links, "
        "followed links",
        look);
  value("--background", raw.background, "IMAGE",
        "a background image for every page, looked for\nin the current directory, then in DIR",
        look);
  value("--lang", raw.lang, "TAG", "modern: the pages' language (default: en)", look);
  flag("--no-search", raw.no_search, "modern: no search page and no search index", look);
  value("--base-url", raw.base_url, "URL",
        "modern: the http or https address of the site;\nadds sitemap.xml, "
        "robots.txt and "
        "canonical links",
        look);
  flag("--noindex", raw.noindex, "modern: ask search engines to leave the site out", look);
  value("--media", raw.media, "DIR",
        "modern: a folder of the media files the GEDCOM\nfile names, besides FILE's own "
        "folder",
        look);

  const char* owner = "Owner, shown on the main page";
  value("--owner", raw.owner, "NAME", "the database owner's name", owner);
  value("--address", raw.address, "LINE", "a line of the address; up to 10, in order", owner);
  value("--phone", raw.phone, "TEXT", "the owner's phone number", owner);
  value("--email", raw.email, "ADDRESS", "the owner's e-mail address, such as\nann@example.org",
        owner);
  value("--homepage", raw.homepage, "URL", "the owner's homepage, an http or https address", owner);

  const char* run = "Run";
  flag("-q,--quiet", raw.quiet, "no progress: only warnings and errors", run);
  flag("-v,--verbose", raw.verbose, "every warning, not only 10 of each kind", run);
  flag("--strict", raw.strict,
       "a broken reference or a duplicated identifier\nends the run (status 1), naming its "
       "line",
       run);
  flag("--classic", raw.classic,
       "the dialogue's reading and pages, byte for byte;\nimplies --strict and "
       "--theme classic",
       run);
  flag("--force", raw.force,
       "write into DIR in place, even when it is not a\nKINLOOM site or cannot "
       "be exchanged: deletes\nonly the files a KINLOOM run wrote there, "
       "keeps\nevery other file and never writes through a link",
       run);
  flag("--wait", raw.wait,
       "wait for another run publishing beside DIR to\nfinish, instead of "
       "failing",
       run);
  // Help and version are raised as exceptions during the parse, so they take effect before Check
  // sees the other options.
  app.set_help_flag("-h,--help", "show this help and exit")->group(run);
  // ParseCommandLine catches the version request and prints VersionText, not the string given
  // here.
  app.set_version_flag("-V,--version", std::string("kinloom ") + kVersion,
                       "show the version and exit")
      ->group(run);
}

// A value as the error line shows it: quoted, with control characters and
// bytes that are not UTF-8 written as \xNN, so that the line stays one
// line of valid text.
std::string Shown(std::string_view value) {
  // A tab shows how it works: the three characters a, tab, b come out as 'a\x09b', while
  // well-formed letters beyond ASCII are copied unchanged.
  std::string s = "'";
  std::size_t i = 0;
  while (i < value.size()) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(value, i);
    // The decoder's replacement character can also be real text. Comparing the source bytes with
    // EF BF BD, its own UTF-8 form, tells a genuine one from a malformed sequence.
    const bool bad = (c == kReplacementChar && !value.substr(start).starts_with("\xEF\xBF\xBD")) ||
                     c < 0x20 || c == 0x7F;
    if (bad) {
      // Writes out each byte the decoder consumed, so a bad sequence of several bytes loses none
      // of them.
      for (std::size_t k = start; k < i; ++k) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        // Unsigned, so that a byte of 0x80 or more gives a table index from 0 to 15 and not a
        // negative one.
        const auto b = static_cast<unsigned char>(value[k]);
        s += "\\x";
        s += kHex[b >> 4];
        s += kHex[b & 15];
      }
    } else {
      s.append(value.substr(start, i - start));
    }
  }
  return s + "'";
}

// Every refusal in this code is built here, so each has the program's name in front and the help
// hint behind. main prints the text on standard error and exits with status 2.
Command UsageError(const std::string& line) {
  Command c;
  c.kind = CommandKind::kUsageError;
  c.text = "kinloom: " + line + "\n" + kTryHelp;
  return c;
}

// Decimal digits alone, no sign or blank, from 1 to max.
bool ReadWholeNumber(std::string_view text, long max, long& out) {
  // On failure out keeps its old value, which lets callers pass a field that already holds its
  // default. Leading zeros are accepted: "007" gives 7.
  if (text.empty()) return false;
  long v = 0;
  for (const char ch : text) {
    if (!IsAsciiDigit(static_cast<unsigned char>(ch))) return false;
    // The digit is added before the limit is tested, so max * 10 + 9 must fit in a long. With max
    // at 2147483647 the largest value formed is 21474836479, which a 64-bit long holds.
    v = v * 10 + (ch - '0');
    // Testing inside the loop stops a very long row of digits before it can overflow.
    if (v > max) return false;
  }
  // Refuses "0" and "000", which pass the digit test.
  if (v < 1) return false;
  out = v;
  return true;
}

// Reads exactly four parts of six hexadecimal digits and stores them in upper case:
// "ffffff,000000,0000ff,800080" gives FFFFFF, 000000, 0000FF and 800080. Parts gather in got and
// are copied at the end, so a refused text leaves out as it was.
bool ReadColors(std::string_view text, std::string (&out)[4]) {
  std::string got[4];
  std::size_t n = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view part = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // The n test must come before got[n] is written, as a fifth part would fall outside the array.
    // The size test also refuses the empty part that a trailing or doubled comma makes.
    if (n == 4 || part.size() != 6) return false;
    for (const char ch : part) {
      const char up = AsciiUpper(ch);
      if (!IsAsciiDigit(static_cast<unsigned char>(up)) && !(up >= 'A' && up <= 'F')) return false;
      got[n] += up;
    }
    ++n;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Reached with fewer than four when the text runs out of commas early.
  if (n != 4) return false;
  for (std::size_t k = 0; k < 4; ++k) out[k] = got[k];
  return true;
}

// Empty when NAME may be the main page, else what is wrong with it. The
// names the site writes itself are compared without case: on the file
// systems of USB sticks and of some desktops "Surname.htm" is surname.htm.
std::string MainPageProblem(std::string_view name) {
  // The returned words are the tail of a sentence: Check puts the option and its value in front of
  // them.
  if (name.empty()) return "is empty";
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_' && c != '-') {
      return "may hold only letters, digits, '_' and '-'";
    }
  }
  const auto starts = [name](std::string_view prefix) {
    return name.size() >= prefix.size() &&
           EqualsIgnoreAsciiCase(name.substr(0, prefix.size()), prefix);
  };
  // The index pages are idx and one more character, so "idx0" and "idxB" are taken while "idxab"
  // is free.
  bool taken = EqualsIgnoreAsciiCase(name, "surname") || EqualsIgnoreAsciiCase(name, "gendex") ||
               EqualsIgnoreAsciiCase(name, "search") || (name.size() == 4 && starts("idx"));
  // Taken only when digits alone follow: "dat12" is refused, "data" and "dat2b" are allowed. The
  // size test leaves plain "dat" free, since it has no digit to clash with a data page.
  if (!taken && name.size() > 3 && starts("dat")) {
    taken = true;
    for (const char ch : name.substr(3)) {
      if (!IsAsciiDigit(static_cast<unsigned char>(ch))) taken = false;
    }
  }
  return taken ? "is the name of a page the site writes itself" : "";
}

// A first part of 2 to 8 letters, then parts of 1 to 8 letters or digits,
// each after one hyphen.
bool IsLanguageTag(std::string_view tag) {
  // Checks form only, not whether the language exists. "en", "pt-BR" and "es-419" pass; "e" is too
  // short, and "en-" fails because its last part is empty.
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t hyphen = tag.find('-', start);
    const std::string_view part = tag.substr(
        start, hyphen == std::string_view::npos ? std::string_view::npos : hyphen - start);
    // The minimum is 2 for the first part and 1 for the later ones.
    if (part.size() < (first ? 2u : 1u) || part.size() > 8) return false;
    for (const char ch : part) {
      const auto c = static_cast<unsigned char>(ch);
      // Digits count only after the first part, which is why "es-419" passes and "e1" does not.
      if (!IsAsciiLetter(c) && (first || !IsAsciiDigit(c))) return false;
    }
    if (hyphen == std::string_view::npos) return true;
    first = false;
    start = hyphen + 1;
  }
}

// An absolute http or https URL to which page names can be appended: a host
// of letters, digits, dots and hyphens with an optional port, then a path of
// visible ASCII. A query or a fragment would end up in front of every page
// name, and quotes or angle brackets have no place in an address, so they are
// refused rather than escaped.
bool ReadBaseUrl(std::string_view url, std::string& out) {
  std::size_t rest;
  // Asking for more than 7 characters ensures something follows the scheme. The scheme is compared
  // without case, but the text is later stored as typed.
  if (url.size() > 7 && EqualsIgnoreAsciiCase(url.substr(0, 7), "http://")) {
    rest = 7;
  } else if (url.size() > 8 && EqualsIgnoreAsciiCase(url.substr(0, 8), "https://")) {
    rest = 8;
  } else {
    return false;
  }
  std::size_t i = rest;
  while (i < url.size()) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '.' && c != '-') break;
    ++i;
  }
  // No host character was found, as when a slash follows the scheme directly.
  if (i == rest) return false;
  if (i < url.size() && url[i] == ':') {
    // Steps over the colon and remembers where the digits start, so a colon without digits is
    // caught below.
    const std::size_t port = ++i;
    while (i < url.size() && IsAsciiDigit(static_cast<unsigned char>(url[i]))) ++i;
    if (i == port) return false;
  }
  // After the host and port only a slash or the end may follow. This refuses a user name with @
  // and a query placed straight after the host.
  if (i < url.size() && url[i] != '/') return false;
  for (; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c >= 0x7F) return false;
    // Holds ? and # on top of the characters IsWebAddress refuses in its tail; that is the
    // difference between the two checks.
    if (std::string_view("\"'<>\\^`{|}?#").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  out = url;
  // The closing slash lets a page name be appended directly: a path of /tree is stored as /tree/.
  // Like the other readers, out is written only on success.
  if (out.back() != '/') out += '/';
  return true;
}

// An absolute http or https address with a host, as a link's target: no
// blank, no control character, no quote or angle bracket, ASCII only.
bool IsWebAddress(std::string_view url) {
  // Receives the normalised form ReadBaseUrl insists on writing; it is not used.
  std::string base;
  const std::size_t end = url.find_first_of("?#");
  // The address is cut at the first ? or # because ReadBaseUrl refuses both. Without either, end
  // is npos and the whole text goes in.
  if (!ReadBaseUrl(url.substr(0, end), base)) return false;
  if (end == std::string_view::npos) return true;
  // Starts at the ? or # itself, so neither is in the refused set here.
  for (const char ch : url.substr(end)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F ||
        std::string_view("\"'<>\\^`{|}").find(ch) != std::string_view::npos)
      return false;
  }
  return true;
}

// local@domain: a local part of the characters an unquoted address may hold,
// dots only between them; a domain of letters, digits and hyphens in parts
// joined by dots, none beginning or ending with a hyphen.
bool IsEmailAddress(std::string_view address) {
  // Splits at the first @. A second one lands in the domain, where the character test refuses it.
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= address.size()) return false;
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = address.substr(at + 1);
  // front and back are valid here because an @ at position 0 was refused above.
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
    return false;
  for (const char ch : local) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) &&
        std::string_view(".!#$%&'*+/=?^_`{|}~-").find(ch) == std::string_view::npos)
      return false;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = domain.find('.', start);
    const std::string_view part =
        domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // The empty test covers a leading, trailing or doubled dot, and must come before front and
    // back are called. 63 is the length limit of one part of a DNS name.
    if (part.empty() || part.size() > 63 || part.front() == '-' || part.back() == '-') return false;
    for (const char ch : part) {
      const auto c = static_cast<unsigned char>(ch);
      if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '-') return false;
    }
    // Reached after one good part too, so a domain without any dot is accepted.
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// Whether path, made absolute, is dir or lies below it. Links are followed
// as far as they exist, so another spelling of the same place is caught.
bool Inside(const std::string& path, const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // weakly_canonical resolves the part of the path that exists and tidies the rest, so neither the
  // report nor the site has to exist yet.
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  const fs::path d = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  const auto parts = [](const fs::path& whole) {
    std::vector<fs::path> out;
    // Compares whole path parts instead of text, so /w/html2/r.txt is not taken to lie in /w/html,
    // though its text begins the same.
    for (const fs::path& part : whole) {
      if (!part.empty()) out.push_back(part);  // not the empty last part of "dir/"
    }
    return out;
  };
  const std::vector<fs::path> in = parts(p);
  const std::vector<fs::path> site = parts(d);
  // The length test comes first because std::equal reads as many parts from in as site has. A path
  // equal to the directory itself also counts as inside.
  return in.size() >= site.size() && std::equal(site.begin(), site.end(), in.begin());
}

// Whether a and b name one file that exists, by whatever path.
bool SameFile(const std::string& a, const std::string& b) {
  // A path that does not exist is no match: the error is caught in ec and the answer is false,
  // with no exception.
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// A list of names as a sentence: "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names) {
  std::string s;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) s += k + 1 == names.size() ? " and " : ", ";
    s += names[k];
  }
  return s;
}

// The batch pages hold no control character: the option texts lose theirs,
// with one warning naming the options; and options that only the modern
// theme reads draw one warning when the classic theme is chosen.
void AddBatchWarnings(const RawOptions& raw, BatchOptions& o) {
  // Check calls this last, when the theme and the title have their final values, and skips it for
  // --classic.
  std::vector<std::string> modern_only;
  if (raw.noindex != 0) modern_only.push_back("--noindex");
  if (!raw.base_url.empty()) modern_only.push_back("--base-url");
  if (!raw.lang.empty()) modern_only.push_back("--lang");
  if (raw.no_search != 0) modern_only.push_back("--no-search");
  if (!raw.media.empty()) modern_only.push_back("--media");
  if (o.theme == "classic" && !modern_only.empty()) {
    // The verb follows the number of options: "--lang applies", but "--lang and --media apply".
    o.warnings.push_back(Listed(modern_only) + (modern_only.size() == 1 ? " applies" : " apply") +
                         " to the modern theme only; ignored with --theme classic");
  }

  long dropped = 0;
  std::vector<std::string> cleaned;
  // Cleans one text in place and notes its option. The counter and the list are shared by all the
  // calls, so they end in a single warning.
  const auto clean = [&dropped, &cleaned](const char* name, std::string& text) {
    if (!HasControls(text)) return;
    text = DropControls(text, &dropped);
    // Looking at the last name is enough to list --address once, because all its lines are cleaned
    // one after another.
    if (cleaned.empty() || cleaned.back() != name) cleaned.push_back(name);
  };
  // Names the source the user can change: the option if it was given, otherwise the file name.
  // --email and --homepage need no cleaning, as their checks already refuse control characters.
  clean(o.title_given ? "--title" : "the title from FILE's name", o.title);
  clean("--background", o.background);
  clean("--owner", o.owner);
  for (std::string& line : o.address) clean("--address", line);
  clean("--phone", o.phone);
  if (dropped > 0) {
    o.warnings.push_back(Format("%li control character%s dropped from %s", dropped,
                                dropped == 1 ? "" : "s", Listed(cleaned).c_str()));
  }
}

// The classic theme keeps the name as it is; the modern theme reads the
// underscores that file names join their words with as blanks.
std::string DefaultTitle(const std::string& file, bool modern) {
  // For the modern theme "tree/smith_family.ged" becomes "smith family"; for the classic one it
  // stays "smith_family".
  if (file == "-") return "standard input";
  const std::filesystem::path path(file);
  std::string title = path.stem().string();
  if (title.empty()) title = path.filename().string();
  // A path ending in a slash has no file name, so the text is used as it was typed.
  if (title.empty()) title = file;
  if (modern) std::replace(title.begin(), title.end(), '_', ' ');
  // A file name can hold any bytes and has not been through the UTF-8 test that Check applies to
  // --title.
  return ReplaceInvalidUtf8(title);
}

std::string VersionText() {
  return std::string("kinloom ") + kVersion +
         "\n"
         "License GPL-3.0-or-later "
         "<https://www.gnu.org/licenses/gpl-3.0.html>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// CLI11 names the option first in its own messages ("--title: 1 required
// TEXT missing", "quiet was given a disallowed flag override"); the option
// is found there so that the error reads like every other one here.
std::string ParseErrorLine(const CLI::App& app, const CLI::ParseError& e,
                           const std::vector<std::string>& args) {
  // Matches the start of CLI11's message against each long name: "--title: 1 required TEXT
  // missing" becomes "--title needs a value". The colon or blank after the name keeps an option
  // from matching a longer one that begins alike. This depends on CLI11's wording; a message that
  // fits no option is passed on unchanged.
  const std::string what = e.what();
  for (const CLI::Option* opt : app.get_options()) {
    // FILE has no long name, and front on its empty list would be undefined.
    if (opt->get_lnames().empty()) continue;
    const std::string dashed = "--" + opt->get_lnames().front();
    if (what.starts_with(dashed + ":")) return dashed + " needs a value";
    if (what.starts_with(opt->get_lnames().front() + " ") || what.starts_with(dashed + " ")) {
      // The message does not hold the refused value, so it is looked up in the arguments:
      // "--quiet=yes" gives "--quiet takes no value: 'yes'".
      for (const std::string& arg : args) {
        if (arg.starts_with(dashed + "=")) {
          return dashed +
                 " takes no value: " + Shown(std::string_view(arg).substr(dashed.size() + 1));
        }
      }
      return dashed + " takes no value";
    }
  }
  return what;
}

// CLI11 reads "--title=" as "--title" without its value and takes the next
// argument instead, so that "--title= FILE" would make FILE the title. Here
// such an argument becomes the option and an empty value of its own, and a
// flag given so is refused.
std::optional<Command> SplitEmptyValues(const CLI::App& app, std::vector<std::string>& args) {
  // Works in place and must run before the parse. "--title=" followed by f.ged becomes "--title",
  // an empty argument and f.ged, so Check can say that the title is empty.
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Everything after "--" is a plain argument, even when it looks like an option.
    if (arg == "--") break;
    // The first = must also be the last character, so "--title=a=" is left alone: its value is
    // "a=". Four characters is the shortest form, as in "--x=".
    if (!arg.starts_with("--") || arg.size() < 4 || arg.find('=') != arg.size() - 1) continue;
    const std::string name = arg.substr(0, arg.size() - 1);
    const CLI::Option* opt = app.get_option_no_throw(name);
    if (opt == nullptr) continue;  // an unknown option, refused as such
    // An expected maximum of 0 marks a flag.
    if (opt->get_expected_max() == 0) return UsageError(name + " takes no value: ''");
    // arg refers to this element, so it changes here and may dangle after the insert; name is a
    // copy and stays good.
    args[k] = name;
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::string());
    // Steps over the empty value just inserted.
    ++k;
  }
  return std::nullopt;
}

// Tests in stages: stray and repeated arguments, then encoding, then each value, then options that
// exclude or need one another. The order decides which of several mistakes is reported. The last
// stage compares settled values, so a new rule about a combination belongs after the values it
// reads.
Command Check(const RawOptions& raw, const std::vector<std::string>& extras) {
  // CLI11 puts the "--" that ends the options among the extras.
  bool dashes_seen = false;
  // One "--" is expected and skipped; a second one is reported like an unknown option.
  for (const std::string& arg : extras) {
    if (arg == "--" && !dashes_seen) {
      dashes_seen = true;
      continue;
    }
    return UsageError("unknown option " + Shown(arg));
  }
  if (raw.file.size() > 1)
    return UsageError("unexpected argument " + Shown(raw.file[1]) + " after FILE");

  // Pairs an option's name with its values so that one loop can serve many options. It points into
  // raw and copies nothing.
  struct Single {
    const char* name;
    const std::vector<std::string>* values;
  };
  // --address is left out because it may be repeated; it has its own limit below.
  const Single kSingles[] = {
      {"--output", &raw.output},
      {"--title", &raw.title},
      {"--per-page", &raw.per_page},
      {"--born-after", &raw.born_after},
      {"--married-after", &raw.married_after},
      {"--colors", &raw.colors},
      {"--main-page", &raw.main_page},
      {"--background", &raw.background},
      {"--owner", &raw.owner},
      {"--phone", &raw.phone},
      {"--email", &raw.email},
      {"--homepage", &raw.homepage},
      {"--theme", &raw.theme},
      {"--lang", &raw.lang},
      {"--base-url", &raw.base_url},
      {"--media", &raw.media},
      {"--living", &raw.living},
      {"--max-age", &raw.max_age},
      {"--privacy-report", &raw.privacy_report},
  };
  for (const Single& s : kSingles) {
    if (s.values->size() > 1) {
      return UsageError(std::string(s.name) + " given more than once (" + Shown((*s.values)[0]) +
                        ", " + Shown((*s.values)[1]) + ")");
    }
  }
  struct Flag {
    const char* name;
    int count;
  };
  const Flag kFlags[] = {
      {"--gendex", raw.gendex},      {"--gender", raw.gender},   {"--index-dates", raw.index_dates},
      {"--private", raw.is_private}, {"--quiet", raw.quiet},     {"--verbose", raw.verbose},
      {"--strict", raw.strict},      {"--classic", raw.classic}, {"--force", raw.force},
      {"--wait", raw.wait},          {"--noindex", raw.noindex}, {"--no-search", raw.no_search},
  };
  for (const Flag& f : kFlags) {
    if (f.count > 1) return UsageError(std::string(f.name) + " given more than once");
  }
  // The value shown is the eleventh, the first one over the limit. Its index exists because the
  // size is already known to exceed 10.
  if (raw.address.size() > kMaxAddressLines) {
    return UsageError("--address given " + std::to_string(raw.address.size()) +
                      " times; at most 10 lines: " + Shown(raw.address[kMaxAddressLines]));
  }

  // Texts that are tested as UTF-8 before anything else looks at them. --output, --media and
  // --privacy-report are not listed, so those paths may hold any bytes.
  const Single kTexts[] = {
      {"--title", &raw.title},       {"--background", &raw.background}, {"--owner", &raw.owner},
      {"--address", &raw.address},   {"--phone", &raw.phone},           {"--email", &raw.email},
      {"--homepage", &raw.homepage},
  };
  for (const Single& s : kTexts) {
    for (const std::string& v : *s.values) {
      if (!IsValidUtf8(v))
        return UsageError(std::string(s.name) + " " + Shown(v) + " is not valid UTF-8");
    }
  }

  Command c;
  c.kind = CommandKind::kBatch;
  // Refers into c, so filling o fills the command that is returned.
  BatchOptions& o = c.options;
  // Gives null for an option that was not used, and the matching BatchOptions field then keeps its
  // default.
  const auto one = [](const std::vector<std::string>& v) -> const std::string* {
    return v.empty() ? nullptr : &v.front();
  };
  if (const std::string* v = one(raw.output)) {
    if (v->empty()) return UsageError("--output '' names no directory");
    o.output = *v;
  }
  if (const std::string* v = one(raw.title)) {
    if (v->empty()) return UsageError("--title '' is empty; a site needs a title");
    o.title = *v;
    // Keeps the title made from the file name from replacing this one further down.
    o.title_given = true;
  }
  if (const std::string* v = one(raw.per_page)) {
    if (!ReadWholeNumber(*v, kMaxNumber, o.per_page)) {
      return UsageError("--per-page " + Shown(*v) + " is not a number from 1 to 2147483647");
    }
  }
  if (const std::string* v = one(raw.born_after)) {
    if (!ReadWholeNumber(*v, kMaxYear, o.born_after)) {
      return UsageError("--born-after " + Shown(*v) + " is not a year from 1 to 9999");
    }
  }
  if (const std::string* v = one(raw.married_after)) {
    if (!ReadWholeNumber(*v, kMaxYear, o.married_after)) {
      return UsageError("--married-after " + Shown(*v) + " is not a year from 1 to 9999");
    }
  }
  if (const std::string* v = one(raw.colors)) {
    if (!ReadColors(*v, o.colors)) {
      return UsageError("--colors " + Shown(*v) +
                        " is not four colours of six hexadecimal digits, BG,TEXT,LINK,VLINK");
    }
    o.colors_given = true;
  }
  if (const std::string* v = one(raw.main_page)) {
    const std::string problem = MainPageProblem(*v);
    if (!problem.empty()) return UsageError("--main-page " + Shown(*v) + " " + problem);
    o.main_page = *v;
  }
  if (const std::string* v = one(raw.theme)) {
    if (*v != "modern" && *v != "classic") {
      return UsageError("--theme " + Shown(*v) + " is neither modern nor classic");
    }
    o.theme = *v;
  }
  if (const std::string* v = one(raw.lang)) {
    if (!IsLanguageTag(*v)) {
      return UsageError("--lang " + Shown(*v) +
                        " is not a language tag (a first part of 2 to 8 letters, then "
                        "letters, digits and hyphens)");
    }
    o.lang = *v;
  }
  if (const std::string* v = one(raw.base_url)) {
    // Stores the form with the closing slash, not the text as typed.
    if (!ReadBaseUrl(*v, o.base_url)) {
      return UsageError("--base-url " + Shown(*v) + " is not an absolute http or https URL");
    }
  }
  if (const std::string* v = one(raw.media)) {
    if (v->empty()) return UsageError("--media '' names no folder");
    // With an error code, a missing or unreadable path gives false and so a usage error, not an
    // exception.
    std::error_code ec;
    if (!std::filesystem::is_directory(*v, ec))
      return UsageError("--media " + Shown(*v) + " is not a folder");
    o.media = *v;
  }
  if (const std::string* v = one(raw.email)) {
    // An empty address is let through without the form check; --homepage below does the same.
    if (!v->empty() && !IsEmailAddress(*v))
      return UsageError("--email " + Shown(*v) + " is not an e-mail address");
    o.email = *v;
  }
  if (const std::string* v = one(raw.homepage)) {
    if (!v->empty() && !IsWebAddress(*v))
      return UsageError("--homepage " + Shown(*v) + " is not an absolute http or https URL");
    o.homepage = *v;
  }
  if (const std::string* v = one(raw.background)) o.background = *v;
  if (const std::string* v = one(raw.owner)) o.owner = *v;
  if (const std::string* v = one(raw.phone)) o.phone = *v;
  o.address = raw.address;

  if (const std::string* v = one(raw.living)) {
    if (*v != "hide" && *v != "names" && *v != "show")
      return UsageError("--living " + Shown(*v) + " is neither hide, names nor show");
    // --private together with --living hide is accepted, since both ask for the same thing.
    if (raw.is_private && *v != "hide")
      return UsageError("--private is --living hide; it cannot be used with --living " + *v);
    o.living = *v;
  }
  if (const std::string* v = one(raw.max_age)) {
    if (!ReadWholeNumber(*v, kMaxYear, o.max_age))
      return UsageError("--max-age " + Shown(*v) + " is not a number of years from 1 to 9999");
  }
  // The two ways of finding the living do not mix: --classic refuses the options of the evidence
  // rules, and without it the year options of the dialogue's guess are refused.
  if (raw.classic) {
    for (const Single& s : {Single{"--living", &raw.living}, Single{"--max-age", &raw.max_age},
                            Single{"--privacy-report", &raw.privacy_report}}) {
      if (!s.values->empty()) {
        return UsageError(std::string(s.name) +
                          " cannot be used with --classic, which keeps the dialogue's guess "
                          "(--private, --born-after, --married-after)");
      }
    }
  } else {
    for (const Single& s :
         {Single{"--born-after", &raw.born_after}, Single{"--married-after", &raw.married_after}}) {
      if (!s.values->empty()) {
        return UsageError(std::string(s.name) + " " + Shown((*s.values)[0]) +
                          " belongs to --classic; the living are found by the evidence, "
                          "within --max-age years (default 110)");
      }
    }
  }
  // Only a --classic run can get here with a year option, as the branch above refused them
  // otherwise. The years have no effect without --private, so giving them alone is an error.
  if (!raw.is_private) {
    if (!raw.born_after.empty())
      return UsageError("--born-after " + Shown(raw.born_after[0]) + " needs --private");
    if (!raw.married_after.empty()) {
      return UsageError("--married-after " + Shown(raw.married_after[0]) + " needs --private");
    }
  }
  if (const std::string* v = one(raw.privacy_report)) {
    if (v->empty()) return UsageError("--privacy-report '' names no file");
    // Needs the final output directory, so it comes after --output is read; without that option
    // the default directory is compared.
    if (Inside(*v, o.output)) {
      return UsageError("--privacy-report " + Shown(*v) + " is inside the site " + Shown(o.output) +
                        ", which would publish the people it names");
    }
    // A missing FILE is reported further down, so the list may still be empty here.
    if (!raw.file.empty() && SameFile(*v, raw.file.front())) {
      return UsageError("--privacy-report " + Shown(*v) +
                        " is FILE itself, which the report would overwrite");
    }
    o.privacy_report = *v;
  }
  // Modern is also the default, so raw.theme tells whether the user asked for it. "--classic"
  // alone passes, and "--classic --theme classic" does too.
  if (raw.classic && o.theme == "modern" && !raw.theme.empty()) {
    return UsageError(
        "--theme 'modern' cannot be used with --classic, which writes the "
        "classic theme");
  }
  if (raw.noindex && !raw.base_url.empty()) {
    return UsageError("--noindex cannot be used with --base-url " + Shown(raw.base_url[0]));
  }
  // Comes after the value checks, so a bad option is reported before the missing file.
  if (raw.file.empty()) return UsageError("no FILE given");

  o.file = raw.file.front();
  o.gendex = raw.gendex != 0;
  o.gender = raw.gender != 0;
  o.index_dates = raw.index_dates != 0;
  o.is_private = raw.is_private != 0;
  o.quiet = raw.quiet != 0;
  o.verbose = raw.verbose != 0;
  o.classic = raw.classic != 0;
  o.strict = raw.strict != 0 || o.classic;
  // Must come before the title is made and the warnings are drawn up, because both depend on the
  // theme.
  if (o.classic) o.theme = "classic";
  if (!o.title_given) o.title = DefaultTitle(o.file, o.theme == "modern");
  o.force = raw.force != 0;
  o.wait = raw.wait != 0;
  o.noindex = raw.noindex != 0;
  o.no_search = raw.no_search != 0;
  // A --classic run gets no warnings from here, and its texts keep their control characters.
  if (!o.classic) AddBatchWarnings(raw, o);
  return c;
}

}  // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
  // No argument at all gives the default command, which starts the dialogue as the usage text
  // says.
  if (argc <= 1) return Command{};
  CLI::App app("", "kinloom");
  RawOptions raw;
  Build(app, raw);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::optional<Command> refused = SplitEmptyValues(app, args)) return *refused;
  try {
    // CLI11 takes the arguments without the program's name, last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    Command c;
    c.kind = CommandKind::kShowHelp;
    c.text = app.help();
    if (!c.text.ends_with('\n')) c.text += '\n';
    return c;
  } catch (const CLI::CallForVersion&) {
    Command c;
    c.kind = CommandKind::kShowVersion;
    c.text = VersionText();
    return c;
  } catch (const CLI::ParseError& e) {
    return UsageError(ParseErrorLine(app, e, args));
  }
  // Whatever CLI11 could not match is judged by Check along with the values.
  return Check(raw, app.remaining());
}

}  // namespace kinloom
