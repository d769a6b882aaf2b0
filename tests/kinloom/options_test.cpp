/*
 * Hands argument lists to ParseCommandLine and checks the Command that comes back: its kind, its
 * text for help, version and errors, or its options for a batch run. Parse builds the argument
 * vector, and Batch adds the expectation that the line was accepted, so tests of valid input go
 * through Batch and tests of refusals through Parse. The expected messages are exact, so a change
 * of wording in the parser has to be made here too. The tests need no GEDCOM file, but the --media
 * cases look at real paths such as / and /dev/null.
 */
#include "kinloom/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

// Puts the program name in front, as main would receive it. The pointers borrow from args and the
// array is local, so they hold only during the call, while callers go on to read the returned
// Command. Unlike main's argv there is no null pointer at the end, so the parser has to go by the
// count.
Command Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"kinloom"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Returns the options even when the kind is wrong, after reporting the parser's own message. A
// fatal ASSERT is not possible here, since GoogleTest allows it only in functions that return
// void.
BatchOptions Batch(const std::vector<std::string>& args) {
  const Command c = Parse(args);
  EXPECT_EQ(c.kind, CommandKind::kBatch) << c.text;
  return c.options;
}

// Brackets keep empty arguments and blanks visible in a failure trace: {"-n", "", "f.ged"} becomes
// [-n][][f.ged].
std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += "[" + a + "]";
  return s;
}

TEST(Options, NoArgumentAtAllIsTheDialogue) {
  // Built by hand with a count of 1, the one case where the program name stands alone.
  const std::vector<const char*> argv{"kinloom"};
  EXPECT_EQ(ParseCommandLine(1, argv.data()).kind, CommandKind::kDialogue);
  // An empty argument is an argument: a FILE of no name, for the run to refuse.
  EXPECT_EQ(Parse({""}).kind, CommandKind::kBatch);
}

TEST(Options, HelpNamesEveryOptionBothThemesTheirFilesAndTheStatuses) {
  for (const char* flag : {"-h", "--help"}) {
    const Command c = Parse({flag});
    // Fatal, because the checks below read the text and make sense only for help.
    ASSERT_EQ(c.kind, CommandKind::kShowHelp) << flag;
    EXPECT_TRUE(c.text.starts_with("Usage: kinloom [OPTIONS] FILE\n       kinloom\n"));
    EXPECT_TRUE(c.text.ends_with("\n"));
    // The blank after a name such as "--gendex " keeps the entry from being satisfied by a longer
    // word that starts the same way.
    for (const char* want : {"-o,--output DIR",
                             "-t,--title TEXT",
                             "-n,--per-page N",
                             "--gendex ",
                             "--gender ",
                             "--index-dates ",
                             "--living hide|names|show",
                             "--max-age N",
                             "--privacy-report FILE",
                             "--private ",
                             "--born-after YEAR",
                             "--married-after YEAR",
                             "--colors BG,TEXT,LINK,VLINK",
                             "--main-page NAME",
                             "--background IMAGE",
                             "--owner NAME",
                             "--address LINE",
                             "--phone TEXT",
                             "--email ADDRESS",
                             "--homepage URL",
                             "--media DIR",
                             "-q,--quiet",
                             "-v,--verbose",
                             "--strict ",
                             "--classic ",
                             "--force ",
                             "--theme modern|classic",
                             "--lang TAG",
                             "--base-url URL",
                             "--noindex ",
                             "--no-search ",
                             "-h,--help",
                             "-V,--version",
                             "index.htm",
                             "surname.htm",
                             "idx<letter>.htm",
                             "idx0.htm",
                             "dat<n>.htm",
                             "gendex.txt",
                             "kinloom.css",
                             "search.htm",
                             "search-*.js",
                             "sitemap.xml",
                             "robots.txt",
                             "  0  the site is written\n",
                             "  1  the run failed",
                             "  2  usage error; nothing on disk was touched\n",
                             "SOURCE_DATE_EPOCH"}) {
      EXPECT_NE(c.text.find(want), std::string::npos) << want;
    }
    // Walks the help line by line. This relies on the final newline checked above: with it, find
    // succeeds for every line start the loop reaches.
    std::size_t start = 0;
    while (start < c.text.size()) {
      const std::size_t end = c.text.find('\n', start);
      // The newline is not counted, so 79 visible characters pass and 80 fail.
      EXPECT_LE(end - start, 79u) << c.text.substr(start, end - start);
      // No line may end in a blank. For an empty line, end - 1 is the newline of the line before,
      // which passes.
      EXPECT_NE(c.text[end - 1], ' ') << c.text.substr(start, end - start);
      start = end + 1;
    }
  }
  // Help wins wherever it stands, even beside a value that would be refused.
  EXPECT_EQ(Parse({"-n", "0", "--help", "family.ged"}).kind, CommandKind::kShowHelp);
}

TEST(Options, VersionNamesTheLicence) {
  for (const char* flag : {"-V", "--version"}) {
    const Command c = Parse({flag});
    ASSERT_EQ(c.kind, CommandKind::kShowVersion) << flag;
    EXPECT_TRUE(c.text.starts_with("kinloom 0.22\n")) << c.text;
    EXPECT_NE(c.text.find("GPL-3.0-or-later"), std::string::npos);
  }
}

// Covers refusals of every sort: unknown or repeated options, missing or unwanted values, values
// out of range and options that exclude each other. Messages use the long name even if the short
// one was typed, so -t is reported as --title and -n as --per-page.
TEST(Options, EveryBadCommandLineIsOneLineNamingOptionAndValue) {
  struct Case {
    std::vector<std::string> args;
    // Only the middle of the message; the loop below adds the program name in front and the hint
    // line after it.
    const char* line;
  };
  // Numbers are plain digits: a sign, a blank or trailing letters are refused, 2147483648 is one
  // above the largest 32-bit int, and the twenty nines would overflow 64 bits as well.
  // "./site/../site/a/b.tsv" reduces to site/a/b.tsv, hence inside site. Bytes that are not valid
  // UTF-8 are shown as \x escapes: \xC3 alone is a cut-off sequence, and \xED\xA0\x80 encodes a
  // surrogate. In {"--gendex", "-o", "site"} the last word is the value of -o, so no FILE remains.
  // The repeated --media uses two real folders, so that repetition is the only fault.
  const Case kCases[] = {
      {{"--bogus", "f.ged"}, "unknown option '--bogus'"},
      {{"-qx", "f.ged"}, "unknown option '-x'"},
      {{"f.ged", "g.ged"}, "unexpected argument 'g.ged' after FILE"},
      {{"-q"}, "no FILE given"},
      {{"--gendex", "-o", "site"}, "no FILE given"},
      {{"f.ged", "-t"}, "--title needs a value"},
      {{"f.ged", "--quiet=0"}, "--quiet takes no value: '0'"},
      {{"-t", "a", "--title=b", "f.ged"}, "--title given more than once ('a', 'b')"},
      {{"-n", "12abc", "f.ged"}, "--per-page '12abc' is not a number from 1 to 2147483647"},
      {{"-n", "0", "f.ged"}, "--per-page '0' is not a number from 1 to 2147483647"},
      {{"-n", "2147483648", "f.ged"},
       "--per-page '2147483648' is not a number from 1 to 2147483647"},
      {{"-n", "99999999999999999999", "f.ged"},
       "--per-page '99999999999999999999' is not a number from 1 to "
       "2147483647"},
      {{"-n", "-5", "f.ged"}, "--per-page '-5' is not a number from 1 to 2147483647"},
      {{"-n", "+5", "f.ged"}, "--per-page '+5' is not a number from 1 to 2147483647"},
      {{"-n", " 5", "f.ged"}, "--per-page ' 5' is not a number from 1 to 2147483647"},
      {{"-n", "", "f.ged"}, "--per-page '' is not a number from 1 to 2147483647"},
      {{"--classic", "--private", "--born-after", "10000", "f.ged"},
       "--born-after '10000' is not a year from 1 to 9999"},
      {{"--classic", "--private", "--married-after", "0", "f.ged"},
       "--married-after '0' is not a year from 1 to 9999"},
      {{"--classic", "--born-after", "1900", "f.ged"}, "--born-after '1900' needs --private"},
      {{"--classic", "--married-after", "1920", "f.ged"}, "--married-after '1920' needs --private"},
      {{"--private", "--born-after", "1900", "f.ged"},
       "--born-after '1900' belongs to --classic; the living are found by the evidence, within "
       "--max-age years (default 110)"},
      {{"--married-after", "1920", "f.ged"},
       "--married-after '1920' belongs to --classic; the living are found by the evidence, "
       "within --max-age years (default 110)"},
      {{"--living", "some", "f.ged"}, "--living 'some' is neither hide, names nor show"},
      {{"--private", "--living", "show", "f.ged"},
       "--private is --living hide; it cannot be used with --living show"},
      {{"--max-age", "0", "f.ged"}, "--max-age '0' is not a number of years from 1 to 9999"},
      {{"--max-age", "-5", "f.ged"}, "--max-age '-5' is not a number of years from 1 to 9999"},
      {{"--classic", "--living", "hide", "f.ged"},
       "--living cannot be used with --classic, which keeps the dialogue's guess (--private, "
       "--born-after, --married-after)"},
      {{"--classic", "--max-age", "90", "f.ged"},
       "--max-age cannot be used with --classic, which keeps the dialogue's guess (--private, "
       "--born-after, --married-after)"},
      {{"--privacy-report", "", "f.ged"}, "--privacy-report '' names no file"},
      {{"-o", "site", "--privacy-report", "site/who.tsv", "f.ged"},
       "--privacy-report 'site/who.tsv' is inside the site 'site', which would publish the "
       "people it names"},
      {{"-o", "site/", "--privacy-report", "./site/../site/a/b.tsv", "f.ged"},
       "--privacy-report './site/../site/a/b.tsv' is inside the site 'site/', which would "
       "publish the people it names"},
      {{"--living", "show", "--living", "hide", "f.ged"},
       "--living given more than once ('show', 'hide')"},
      {{"--colors", "fff,000,f00,00f", "f.ged"},
       "--colors 'fff,000,f00,00f' is not four colours of six hexadecimal "
       "digits, "
       "BG,TEXT,LINK,VLINK"},
      {{"--colors", "FFFFFF,000000,FF0000", "f.ged"},
       "--colors 'FFFFFF,000000,FF0000' is not four colours of six hexadecimal "
       "digits, "
       "BG,TEXT,LINK,VLINK"},
      {{"--colors", "FFFFFF,000000,FF0000,0000FG", "f.ged"},
       "--colors 'FFFFFF,000000,FF0000,0000FG' is not four colours of six "
       "hexadecimal digits, "
       "BG,TEXT,LINK,VLINK"},
      {{"--colors", "FFFFFF,000000,FF0000,0000FF,", "f.ged"},
       "--colors 'FFFFFF,000000,FF0000,0000FF,' is not four colours of six "
       "hexadecimal digits, "
       "BG,TEXT,LINK,VLINK"},
      {{"--main-page", "surname", "f.ged"},
       "--main-page 'surname' is the name of a page the site writes itself"},
      {{"--main-page", "index.htm", "f.ged"},
       "--main-page 'index.htm' may hold only letters, digits, '_' and '-'"},
      {{"--main-page", "", "f.ged"}, "--main-page '' is empty"},
      {{"--theme", "Modern", "f.ged"}, "--theme 'Modern' is neither modern nor classic"},
      {{"--classic", "--theme", "modern", "f.ged"},
       "--theme 'modern' cannot be used with --classic, which writes the "
       "classic theme"},
      {{"--lang", "e", "f.ged"},
       "--lang 'e' is not a language tag (a first part of 2 to 8 letters, then "
       "letters, digits "
       "and hyphens)"},
      {{"--base-url", "example.org", "f.ged"},
       "--base-url 'example.org' is not an absolute http or https URL"},
      {{"--noindex", "--base-url", "https://example.org/", "f.ged"},
       "--noindex cannot be used with --base-url 'https://example.org/'"},
      {{"-t", "", "f.ged"}, "--title '' is empty; a site needs a title"},
      {{"-o", "", "f.ged"}, "--output '' names no directory"},
      {{"--media", "", "f.ged"}, "--media '' names no folder"},
      {{"--media", "/no/such/folder", "f.ged"}, "--media '/no/such/folder' is not a folder"},
      {{"--media", "/dev/null", "f.ged"}, "--media '/dev/null' is not a folder"},
      {{"--media", "/tmp", "--media", "/", "f.ged"}, "--media given more than once ('/tmp', '/')"},
      {{"-t", "caf\xE9", "f.ged"}, "--title 'caf\\xE9' is not valid UTF-8"},
      {{"--owner", "\xC3", "f.ged"}, "--owner '\\xC3' is not valid UTF-8"},
      {{"--address", "ok", "--address", "\xFF", "f.ged"}, "--address '\\xFF' is not valid UTF-8"},
      {{"--homepage", "\xED\xA0\x80", "f.ged"}, "--homepage '\\xED\\xA0\\x80' is not valid UTF-8"},
      // A line break in a value would break the error's one line.
      {{"-n", "1\n2", "f.ged"}, "--per-page '1\\x0A2' is not a number from 1 to 2147483647"},
      // An empty value after '=' is the value, never the next argument.
      {{"--title=", "f.ged"}, "--title '' is empty; a site needs a title"},
      {{"--output=", "f.ged"}, "--output '' names no directory"},
      {{"--gendex=", "f.ged"}, "--gendex takes no value: ''"},
      {{"--gendex", "--gendex", "f.ged"}, "--gendex given more than once"},
      {{"-qq", "f.ged"}, "--quiet given more than once"},
      {{"-v", "--verbose", "f.ged"}, "--verbose given more than once"},
      {{"--private", "--no-search", "--private", "f.ged"}, "--private given more than once"},
      {{"--homepage", "javascript:alert(1)", "f.ged"},
       "--homepage 'javascript:alert(1)' is not an absolute http or https URL"},
      {{"--homepage", "ftp://ann.example/", "f.ged"},
       "--homepage 'ftp://ann.example/' is not an absolute http or https URL"},
      {{"--homepage", "https://ann.example/a b", "f.ged"},
       "--homepage 'https://ann.example/a b' is not an absolute http or https URL"},
      {{"--homepage", "https://ann.example/?q=\"><b>", "f.ged"},
       "--homepage 'https://ann.example/?q=\"><b>' is not an absolute http or https URL"},
      {{"--email", "javascript:alert(1)@x.org", "f.ged"},
       "--email 'javascript:alert(1)@x.org' is not an e-mail address"},
      {{"--email", "ann\"<b>@x.org", "f.ged"}, "--email 'ann\"<b>@x.org' is not an e-mail address"},
      {{"--email", "ann", "f.ged"}, "--email 'ann' is not an e-mail address"},
      {{"--email", "ann@", "f.ged"}, "--email 'ann@' is not an e-mail address"},
      {{"--email", "@x.org", "f.ged"}, "--email '@x.org' is not an e-mail address"},
      {{"--email", "a..b@x.org", "f.ged"}, "--email 'a..b@x.org' is not an e-mail address"},
      {{"--email", "ann@-x.org", "f.ged"}, "--email 'ann@-x.org' is not an e-mail address"},
      {{"--email", "ann@x..org", "f.ged"}, "--email 'ann@x..org' is not an e-mail address"},
      {{"--address", "1", "--address", "2",  "--address", "3",  "--address", "4",
        "--address", "5", "--address", "6",  "--address", "7",  "--address", "8",
        "--address", "9", "--address", "10", "--address", "11", "f.ged"},
       "--address given 11 times; at most 10 lines: '11'"},
  };
  for (const Case& c : kCases) {
    // Many cases share the loop, so the trace shows which argument list failed.
    SCOPED_TRACE(Joined(c.args));
    const Command got = Parse(c.args);
    EXPECT_EQ(got.kind, CommandKind::kUsageError);
    // Equality over the whole text proves that one error is reported, even where a line could be
    // faulted twice.
    EXPECT_EQ(got.text, std::string("kinloom: ") + c.line + "\nTry 'kinloom --help'.\n");
  }
}

TEST(Options, TheModernTitleFromTheFileNameReadsUnderscoresAsBlanks) {
  // The directory and the last extension go, the dots inside the name stay, and each underscore
  // becomes a blank.
  EXPECT_EQ(Batch({"trees/5.5.1_sample_3.ged"}).title, "5.5.1 sample 3");
  // Blanks are neither merged nor trimmed: two leading underscores give two leading blanks.
  EXPECT_EQ(Batch({"__a_b.ged"}).title, "  a b");
  // A title given by the user is taken as typed, and x_y.ged has no say in it.
  EXPECT_EQ(Batch({"--title", "my_tree", "x_y.ged"}).title, "my_tree");
  // The classic theme's title stays the name as it is.
  EXPECT_EQ(Batch({"--theme", "classic", "5.5.1_sample_3.ged"}).title, "5.5.1_sample_3");
  // --classic implies the classic theme, so it leaves the underscores alone too.
  EXPECT_EQ(Batch({"--classic", "5.5.1_sample_3.ged"}).title, "5.5.1_sample_3");
}

TEST(Options, FileAloneTakesTheDefaultsAndTitleFromTheFileName) {
  struct Case {
    const char* file;
    const char* title;
  };
  // The title is the last path component without its last extension, whatever the extension's
  // case: smith.2024.ged keeps ".2024". A name that is nothing but ".ged" stays whole, so the
  // title does not come out empty. Valid UTF-8 passes through unchanged.
  const Case kCases[] = {
      {"family.ged", "family"},
      {"/home/ann/trees/My Family.GED", "My Family"},
      {"smith.2024.ged", "smith.2024"},
      {"noextension", "noextension"},
      {"dir/.ged", ".ged"},
      {"M\xC3\xBCller.ged", "M\xC3\xBCller"},
      {"caf\xE9-\xFF.ged", "caf\xEF\xBF\xBD-\xEF\xBF\xBD"},  // each bad byte a U+FFFD
  };
  // Comparing with a default-constructed object keeps the default values themselves out of this
  // test.
  const BatchOptions defaults;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const BatchOptions o = Batch({c.file});
    // FILE keeps its raw bytes, even \xE9 and \xFF, since it has to name the file on disk; only
    // the title derived from it is repaired.
    EXPECT_EQ(o.file, c.file);
    EXPECT_EQ(o.title, c.title);
    // Stays false although title is filled in, so a derived title can be told from one the user
    // gave.
    EXPECT_FALSE(o.title_given);
    EXPECT_EQ(o.output, defaults.output);
    EXPECT_EQ(o.per_page, defaults.per_page);
    EXPECT_EQ(o.theme, defaults.theme);
    EXPECT_EQ(o.main_page, defaults.main_page);
    EXPECT_FALSE(o.strict || o.classic || o.is_private || o.colors_given || o.quiet);
  }
  // After "--" a FILE may begin with a dash.
  EXPECT_EQ(Batch({"-q", "--", "-odd.ged"}).file, "-odd.ged");
}

TEST(Options, EveryOptionReachesItsField) {
  // One line that sets nearly everything at once, mixing short, long and bundled flags (-qv). The
  // options must not exclude each other: --private goes with --max-age but not with --born-after,
  // which needs --classic.
  const BatchOptions o = Batch({"-o",
                                "out/site",
                                "-t",
                                "Die Familie M\xC3\xBCller",
                                "-n",
                                "7",
                                "--gendex",
                                "--gender",
                                "--index-dates",
                                "--private",
                                "--max-age",
                                "95",
                                "--privacy-report",
                                "who.tsv",
                                "--colors",
                                "ffffff,00aa00,Ab12cD,0000ff",
                                "--main-page",
                                "Start_page-2",
                                "--background",
                                "bg.jpg",
                                "--owner",
                                "Ann",
                                "--address",
                                "1 Main St",
                                "--address",
                                "",
                                "--address",
                                "Springfield",
                                "--phone",
                                "555",
                                "--email",
                                "ann@example.org",
                                "--homepage",
                                "https://ann.example/",
                                "-qv",
                                "--strict",
                                "--force",
                                "--theme",
                                "classic",
                                "--lang",
                                "de-CH",
                                "--no-search",
                                "family.ged"});
  EXPECT_EQ(o.output, "out/site");
  EXPECT_EQ(o.title, "Die Familie M\xC3\xBCller");
  EXPECT_TRUE(o.title_given);
  EXPECT_EQ(o.per_page, 7);
  EXPECT_TRUE(o.gendex && o.gender && o.index_dates && o.is_private);
  // --private is another way to say --living hide, so it shows in both fields.
  EXPECT_EQ(o.living, "hide");
  EXPECT_EQ(o.max_age, 95);
  // Accepted because who.tsv lies outside the output directory out/site.
  EXPECT_EQ(o.privacy_report, "who.tsv");
  EXPECT_TRUE(o.colors_given);
  // Colours are stored in capitals whatever was typed: Ab12cD comes back as AB12CD.
  EXPECT_EQ(o.colors[0], "FFFFFF");
  EXPECT_EQ(o.colors[1], "00AA00");
  EXPECT_EQ(o.colors[2], "AB12CD");
  EXPECT_EQ(o.colors[3], "0000FF");
  EXPECT_EQ(o.main_page, "Start_page-2");
  EXPECT_EQ(o.background, "bg.jpg");
  EXPECT_EQ(o.owner, "Ann");
  // Lines keep the order given, and an empty one in the middle stays as a line of its own.
  EXPECT_EQ(o.address, (std::vector<std::string>{"1 Main St", "", "Springfield"}));
  EXPECT_EQ(o.phone, "555");
  EXPECT_EQ(o.email, "ann@example.org");
  EXPECT_EQ(o.homepage, "https://ann.example/");
  EXPECT_TRUE(o.quiet && o.verbose && o.strict && o.force && o.no_search);
  // Choosing the classic theme does not switch on --classic; --strict was given here by itself.
  EXPECT_FALSE(o.classic);
  EXPECT_EQ(o.theme, "classic");
  EXPECT_EQ(o.lang, "de-CH");
  EXPECT_EQ(o.file, "family.ged");
}

TEST(Options, EmptyValuesAfterAnEqualsSignStayEmpty) {
  // Empty is allowed for these four, and the checks on the form of an e-mail address or URL do not
  // apply to it. An empty --title or --output is an error instead. Were the empty value skipped,
  // the next argument would be swallowed and FILE would be missing.
  const BatchOptions o = Batch({"--owner=", "--phone=", "--email=", "--homepage=", "f.ged"});
  EXPECT_EQ(o.file, "f.ged");
  EXPECT_EQ(o.owner, "");
  EXPECT_EQ(o.phone, "");
  EXPECT_EQ(o.email, "");
  EXPECT_EQ(o.homepage, "");
  // After "--" nothing is an option any more.
  EXPECT_EQ(Batch({"--", "--title="}).file, "--title=");
}

TEST(Options, OwnersAddressesThatMayBeLinked) {
  // The scheme is matched without regard to case but the value is stored as typed. Port, query and
  // fragment are all allowed, whereas --base-url refuses the last two.
  for (const char* ok : {"http://ann.example", "HTTPS://Ann.Example:8443/~ann/home.htm",
                         "https://ann.example/page?x=1&y=2#top"}) {
    SCOPED_TRACE(ok);
    EXPECT_EQ(Batch({"--homepage", ok, "f.ged"}).homepage, ok);
  }
  // A quote mark or plus sign before the @ is fine, and the host needs no dot, as a.b@localhost
  // shows.
  for (const char* ok : {"ann@example.org", "o'brien+tree@mail.example.co.uk", "a.b@localhost"}) {
    SCOPED_TRACE(ok);
    EXPECT_EQ(Batch({"--email", ok, "f.ged"}).email, ok);
  }
}

TEST(Options, WarningsForTheRun) {
  // With the default theme these options take effect, so there is nothing to warn about.
  EXPECT_TRUE(Batch({"--noindex", "--lang", "fr", "f.ged"}).warnings.empty());
  // Several ignored options share one warning that lists them, with the verb in the plural; a
  // single one, as below, gets "applies".
  EXPECT_EQ(
      Batch({"--theme", "classic", "--noindex", "--lang", "fr", "--no-search", "f.ged"}).warnings,
      std::vector<std::string>{"--noindex, --lang and --no-search apply to the modern theme "
                               "only; ignored with --theme classic"});
  // The root directory exists on any POSIX system, so this passes the folder check without a
  // fixture.
  EXPECT_EQ(Batch({"--media", "/", "f.ged"}).media, "/");
  EXPECT_EQ(Batch({"--theme", "classic", "--media", "/", "f.ged"}).warnings,
            std::vector<std::string>{
                "--media applies to the modern theme only; ignored with --theme classic"});
  EXPECT_EQ(Batch({"--theme", "classic", "--base-url", "https://x.example/", "f.ged"}).warnings,
            std::vector<std::string>{
                "--base-url applies to the modern theme only; ignored with --theme classic"});

  // Control characters leave the texts the pages show, tabs stay.
  const BatchOptions o = Batch({"--title",
                                "A\x01"
                                "B\tC\x7F",
                                "--owner",
                                "D\xC2\x85"
                                "E",
                                "--address",
                                "F\x1B"
                                "[1mG",
                                "--phone",
                                "5\xC2\xA0"
                                "5",
                                "f.ged"});
  // Two characters are gone, \x01 and \x7F; the tab between B and C is kept.
  EXPECT_EQ(o.title, "AB\tC");
  // \xC2\x85 is U+0085, a control character of two bytes; both bytes go, and it counts once.
  EXPECT_EQ(o.owner, "DE");
  // Only the escape character itself is dropped; the printable rest of the terminal sequence,
  // "[1m", remains.
  EXPECT_EQ(o.address, std::vector<std::string>{"F[1mG"});
  EXPECT_EQ(o.phone,
            "5\xC2\xA0"
            "5");  // a no-break space is no control character
  // Two from the title and one each from owner and address make 4. --phone is not named because it
  // lost nothing.
  EXPECT_EQ(o.warnings, std::vector<std::string>{
                            "4 control characters dropped from --title, --owner and --address"});
  // A title derived from the file name is cleaned too, and the singular is used for one character.
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows, so
  // an adjoining b would become part of it.
  EXPECT_EQ(
      Batch({"a\x01"
             "b.ged"})
          .warnings,
      std::vector<std::string>{"1 control character dropped from the title from FILE's name"});
  // --classic writes the texts as the dialogue writes its answers.
  const BatchOptions classic = Batch({"--classic", "--noindex", "--title",
                                      "A\x01"
                                      "B",
                                      "f.ged"});
  // The control character that is dropped above survives here.
  EXPECT_EQ(classic.title,
            "A\x01"
            "B");
  // Neither the kept control character nor --noindex, which the classic theme ignores, gives a
  // warning under --classic.
  EXPECT_TRUE(classic.warnings.empty());
}

TEST(Options, NumbersAtTheirBounds) {
  // The largest value of a 32-bit int is still accepted; the table of bad command lines holds the
  // next one up, 2147483648.
  EXPECT_EQ(Batch({"-n", "2147483647", "f.ged"}).per_page, 2147483647);
  EXPECT_EQ(Batch({"-n", "1", "f.ged"}).per_page, 1);
  // A value may follow the short option without a blank.
  EXPECT_EQ(Batch({"-n5", "f.ged"}).per_page, 5);
  // Leading zeros are allowed and do not change the value.
  EXPECT_EQ(Batch({"--per-page=007", "f.ged"}).per_page, 7);
  // Sixteen digits, yet the value is 1950: the range check goes by the number and not by its
  // length.
  EXPECT_EQ(
      Batch({"--classic", "--private", "--born-after", "0000000000001950", "f.ged"}).born_after,
      1950);
  // Takes the lowest year and the highest in one line, 1 and 9999; 0 and 10000 are refused in the
  // table above.
  const BatchOptions guess =
      Batch({"--classic", "--private", "--born-after", "1", "--married-after", "9999", "f.ged"});
  EXPECT_EQ(guess.born_after, 1);
  EXPECT_EQ(guess.married_after, 9999);
  EXPECT_EQ(Batch({"--max-age", "9999", "f.ged"}).max_age, 9999);
  EXPECT_EQ(Batch({"f.ged"}).max_age, 110);
  // Hiding the living is what happens when nothing is said about them.
  EXPECT_EQ(Batch({"f.ged"}).living, "hide");
  EXPECT_EQ(Batch({"--living=names", "f.ged"}).living, "names");
}

TEST(Options, ClassicImpliesStrictAndTheClassicTheme) {
  // Naming the classic theme beside --classic is redundant but allowed; only the modern theme
  // conflicts with it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--classic", "f.ged"},
        std::vector<std::string>{"--classic", "--theme", "classic", "f.ged"}}) {
    SCOPED_TRACE(Joined(args));
    const BatchOptions o = Batch(args);
    EXPECT_TRUE(o.classic && o.strict);
    EXPECT_EQ(o.theme, "classic");
  }
  const BatchOptions themed = Batch({"--theme", "classic", "f.ged"});
  // The implication runs one way: the theme alone turns on neither --classic nor --strict.
  EXPECT_FALSE(themed.classic || themed.strict);
}

TEST(Options, MainPageNamesTheSiteDoesNotWriteItself) {
  // Near misses that must stay usable: idx takes exactly one character after it to be reserved, so
  // "idx" and "idxab" are free, and dat takes digits alone, so "dat", "data" and "dat1x" are free.
  // "kinloom" is free because the site's file of that name is a style sheet, not a page.
  for (const char* ok : {"home", "Index-2_b", "idx", "idxab", "dat", "data", "dat1x", "surnames",
                         "search2", "gendex_old", "kinloom"}) {
    SCOPED_TRACE(ok);
    EXPECT_EQ(Batch({"--main-page", ok, "f.ged"}).main_page, ok);
  }
  // Compared without case: on FAT and on macOS "Surname.htm" is surname.htm.
  for (const char* taken : {"surname", "SurName", "idxa", "idx0", "IDX_", "dat0", "dat123",
                            "gendex", "search", "Search"}) {
    SCOPED_TRACE(taken);
    // Compares the text and not just the kind, so that a refusal for another reason, such as a
    // forbidden character, would not pass. The name is quoted as typed, not in lower case.
    EXPECT_EQ(Parse({"--main-page", taken, "f.ged"}).text,
              std::string("kinloom: --main-page '") + taken +
                  "' is the name of a page the site writes itself\nTry "
                  "'kinloom --help'.\n");
  }
  // Refused for their characters: a blank, a slash, dots and a non-ASCII letter.
  for (const char* bad : {"a b", "a/b", "..", "M\xC3\xBCller", "a.b"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Parse({"--main-page", bad, "f.ged"}).kind, CommandKind::kUsageError);
  }
}

TEST(Options, LanguageTags) {
  // The first part has 2 to 8 letters, and abcdefgh sits at the upper end. Later parts may be
  // digits, as in es-419.
  for (const char* ok : {"en", "de-CH", "zh-Hant-TW", "sgn-BE-FR", "es-419", "abcdefgh"}) {
    SCOPED_TRACE(ok);
    EXPECT_EQ(Batch({"--lang", ok, "f.ged"}).lang, ok);
  }
  // Just outside the rule: one letter, nine letters, a digit in the first part, an empty part at
  // the start, middle or end, and an underscore for the hyphen. The limit of eight holds for later
  // parts too, hence en-abcdefghi.
  for (const char* bad : {"", "e", "123", "en_US", "en-", "-en", "abcdefghi", "en--US",
                          "en-abcdefghi", "e1", "en US", "\xC3\xA9n"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Parse({"--lang", bad, "f.ged"}).kind, CommandKind::kUsageError);
  }
}

TEST(Options, BaseUrlIsAbsoluteHttpAndEndsWithSlash) {
  struct Case {
    const char* given;
    const char* stored;
  };
  // A slash is added only where there is none at the end, so the second case is unchanged.
  // Capitals, port, tilde and percent escapes are stored as given.
  const Case kCases[] = {
      {"https://example.org", "https://example.org/"},
      {"http://example.org/tree/", "http://example.org/tree/"},
      {"HTTPS://Example.org:8080/a/b", "HTTPS://Example.org:8080/a/b/"},
      {"https://example.org/~ann/100%25", "https://example.org/~ann/100%25/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(Batch({"--base-url", c.given, "f.ged"}).base_url, c.stored);
  }
  for (const char* bad :
       {"", "example.org", "/tree/", "ftp://example.org/", "https://", "https:///tree",
        "https://example.org?x=1", "https://example.org/#top", "https://exa mple.org/",
        "https://example.org:/", "https://example.org:80x/", "https://ex\"ample.org/",
        "https://example.org/<b>", "https://user@example.org/", "https://m\xC3\xBCller.de/"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Parse({"--base-url", bad, "f.ged"}).kind, CommandKind::kUsageError);
  }
}

}  // namespace
}  // namespace kinloom
