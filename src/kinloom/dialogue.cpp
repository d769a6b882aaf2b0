/*
 * Fills the global settings by question and answer over a pair of streams. Each pass asks the
 * questions in order, writes the answers straight into the settings, prints a summary and waits
 * for a yes; a no starts another pass, which offers the answers given so far as its defaults. One
 * answer buffer is handed through all the helpers, so after a question it still holds the line
 * last read, and the address loop looks at it again. Input that ends at a question ends the
 * dialogue.
 */
#include "kinloom/dialogue.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <string_view>

#include "core/kinloom.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

constexpr std::string_view kSeparator = "===============================================\n";

// Without this every question that reads past bad answers (yes or no, colour,
// title, confirmation) would wait for ever once the input has run out.
[[noreturn]] void DieInputEnded() {
  Die(1, {"\n", "Input ended before the settings were confirmed.\n", "KINLOOM aborting\n"});
}

// The questions read through this and not through ReadAnswer itself, so the end of the input is
// handled in one place. When it returns there is an answer, though perhaps an empty one.
void NextAnswer(std::istream& in, std::string& answer) {
  if (!ReadAnswer(in, answer)) DieInputEnded();
}

// Prints text with its one "%s" replaced by value.
void Prompt(std::ostream& out, std::string_view text, std::string_view value) {
  // text must contain "%s". Without it at would be npos, at + 2 would wrap round to 1, and the
  // text would be printed a second time from its second character. The value is written as it
  // stands, so a '%' typed by the user has no special meaning.
  const std::size_t at = text.find("%s");
  out << text.substr(0, at) << value << text.substr(at + 2);
}

void AskText(std::istream& in, std::string& answer, std::string& value) {
  NextAnswer(in, answer);
  // An empty answer keeps the value, so a text once given can be replaced here but not emptied.
  if (!answer.empty()) value = answer;
}

void AskNumber(std::istream& in, std::string& answer, long& value) {
  NextAnswer(in, answer);
  if (answer.empty()) return;
  const long read = ReadDecimal(answer);
  // Zero, negative numbers and text that reads as 0 leave the old number, without a message: with
  // 25 stored, "0" keeps 25 and "40" stores 40.
  if (read > 0) value = read;
}

// Lines that begin with neither Y nor N are read past without a word; an
// empty line keeps the flag.
void AskYesNo(std::istream& in, std::string& answer, char& flag) {
  for (;;) {
    NextAnswer(in, answer);
    if (answer.empty()) return;
    // The first character decides alone: "yes" and "y" both give 'Y', but a space before the
    // letter makes the line one that is read past.
    const char c = AsciiUpper(answer[0]);
    if (c == 'Y' || c == 'N') {
      flag = c;
      return;
    }
  }
}

// Only the first line may be empty to keep the colour; once a bad colour has
// been refused, an empty line is refused like any other.
void AskColor(std::istream& in, std::ostream& out, std::string& answer, std::string& value) {
  NextAnswer(in, answer);
  if (answer.empty()) return;
  while (is_valid_color(answer) == 0) {
    out << "  That is not a valid color code.\n";
    NextAnswer(in, answer);
  }
  // The test has upper-cased the answer in place, so a typed "ff8000" is stored as "FF8000". Until
  // a whole colour has passed, the old value stays.
  value = answer;
}

// The file is only tried here; the driver opens it again for the passes.
void AskFileName(std::istream& in, std::ostream& out, std::string& answer) {
  // The answer goes into the settings before the file is tried, so a refused name is already the
  // new default. An empty line then tries that same name again, which succeeds if the file has
  // been put in place meanwhile.
  AskText(in, answer, settings.InFileName);
  for (;;) {
    // Failing to open for any reason, such as missing permission, is reported as not found too.
    if (std::FILE* f = std::fopen(settings.InFileName.c_str(), "rb")) {
      std::fclose(f);
      return;
    }
    Prompt(out, "\nThe filename you entered [%s] was not found.\n", settings.InFileName);
    out << "Please try another filename : ";
    AskText(in, answer, settings.InFileName);
  }
}

void PrintSummary(std::ostream& out) {
  const RunSettings& s = settings;
  // An empty text prints no line at all, not even a blank one, so its heading is followed at once
  // by the next heading.
  const auto optional_line = [&out](const std::string& value) {
    if (!value.empty()) Prompt(out, "  %s\n", value);
  };
  out << kSeparator;
  Prompt(out, "GEDCOM FILENAME:\n  %s\n", s.InFileName);
  // The number is padded to four places and the flags below have three more spaces before them, so
  // both end in the same column: "  25" above "   Y".
  out << Format("FAMILY GROUPS PER PAGE           : %4li\n", s.idx_per_page);
  out << Format("GENERATE GENDEX.TXT FILE         :    %c\n", s.Gendex_yn);
  out << Format("SHOW INDIVIDUAL'S GENDER         :    %c\n", s.Gender_yn);
  out << Format("HIDE DATES ON LIVING INDIVIDUALS :    %c\n", s.Eclipse_yn);
  // The years are shown under the same condition under which they are asked for, so the summary
  // lists no value that the user was not offered in this pass.
  if (s.Eclipse_yn == 'Y') {
    out << Format("ASSUME ALIVE IF BORN AFTER       : %4li\n", s.BornAfterYear);
    out << Format("ASSUME ALIVE IF MARRIED AFTER    : %4li\n", s.MarriedAfterYear);
  }
  out << Format("SHOW DATES ON INDEX PAGES        :    %c\n", s.DatesOnIndex_yn);
  out << Format("USE CUSTOM COLORS                :    %c\n", s.Colors_yn);
  if (s.Colors_yn == 'Y') {
    Prompt(out, "  BACKGROUND COLOR        : %s\n", s.Colors_background);
    Prompt(out, "  TEXT COLOR              : %s\n", s.Colors_text);
    Prompt(out, "  LINK COLOR              : %s\n", s.Colors_link);
    Prompt(out, "  FOLLOWED LINK COLOR     : %s\n", s.Colors_vlink);
  }
  Prompt(out, "BASE PAGE WILL BE : %s", s.IndexFileName);
  out << ".htm\n";
  if (!s.BackgroundImage.empty()) {
    Prompt(out, "BACKGROUND IMAGE : %s\n", s.BackgroundImage);
  } else {
    out << "BACKGROUND IMAGE : (NONE)\n";
  }
  out << "DATABASE TITLE:\n";
  optional_line(s.MainPageName);
  out << "OWNER NAME:\n";
  optional_line(s.UserName);
  out << "OWNER ADDRESS:\n";
  // Empty slots are skipped one by one, so a gap between two stored lines does not cut off the
  // later one.
  for (const std::string& line : s.UserAddress) optional_line(line);
  out << "OWNER PHONE:\n";
  optional_line(s.UserPhone);
  out << "OWNER E-MAIL:\n";
  optional_line(s.UserEMail);
  out << "OWNER HOMEPAGE:\n";
  optional_line(s.UserHomepage);
  out << kSeparator;
  out << "Is this info correct (Y/N) ? ";
}

// One pass of the questions, from the header to the homepage.
void AskOnce(std::istream& in, std::ostream& out, std::string& answer) {
  RunSettings& s = settings;
  out << "\n=====================zodizoz database "
         "info========================\n\n"
         "Default/present values of parameters are displayed inside of []\n"
         "To accept the default just hit <enter>\n\n";

  Prompt(out, "Enter the name of the input GEDCOM file [%s]\n : ", s.InFileName);
  AskFileName(in, out, answer);

  out << "\nEnter the number of family groups per output data file.\n"
         "This controls the size and number of output files produced by "
         "KINLOOM.\n"
         "Smaller numbers create more files with fewer individuals per file\n";
  out << Format("larger numbers create fewer files but the files are larger [%li]\n : ",
                s.idx_per_page);
  AskNumber(in, answer, s.idx_per_page);

  out << Format("\nDo you want to create a gendex.txt file [%c] (Y/N) ? ", s.Gendex_yn);
  AskYesNo(in, answer, s.Gendex_yn);

  out << Format("\nDo you want display the gender of individuals [%c] (Y/N) ? ", s.Gender_yn);
  AskYesNo(in, answer, s.Gender_yn);

  out << Format("\nDo you want to eclipse(hide) dates on living individuals [%c] (Y/N) ?",
                s.Eclipse_yn);
  AskYesNo(in, answer, s.Eclipse_yn);
  // The stored flag is tested, not the answer: an empty line that keeps an earlier 'Y' leads to
  // the year questions as well. With 'N' the years stay as they were and are offered again if a
  // later pass turns the flag on. The colours below work the same way.
  if (s.Eclipse_yn == 'Y') {
    out << "\nKINLOOM relies on the GEDCOM file containing LVG tags in order "
           "to\n"
           "determine if people are alive or not.  If your GEDCOM does not "
           "have\n"
           "LVG tags (many do not) KINLOOM can try and guess which people\n"
           "may be alive based on their birth and/or marriage dates.\n";
    out << Format("\nAssume people born after ???? may be alive [%li] : ", s.BornAfterYear);
    AskNumber(in, answer, s.BornAfterYear);
    out << Format("\nAssume people married after ???? may be alive [%li] : ", s.MarriedAfterYear);
    AskNumber(in, answer, s.MarriedAfterYear);
  }

  out << "\nDo you want to display individual's birth and death dates on the\n";
  out << Format("Index pages [%c] (Y/N) ?", s.DatesOnIndex_yn);
  AskYesNo(in, answer, s.DatesOnIndex_yn);

  out << Format("\nDo you want to select custom colors for your HTML pages [%c] (Y/N) ?",
                s.Colors_yn);
  AskYesNo(in, answer, s.Colors_yn);
  if (s.Colors_yn == 'Y') {
    out << "\nColors are entered as a 6 character string.  Each character must "
           "be a\n"
           "number 0-9 or a letter A-F.  These codes corespond to colors.  Be "
           "sure to\n"
           "check out your page's apearance before uploading, some color "
           "choices can\n"
           "render a page unreadable.  Some sample color codes are listed "
           "below:\n\n"
           "FFFFFF - White       000000 - Black        BEBEBE - Grey\n"
           "8000FF - Purple      0000FF - Blue         00FFFF - Cyan\n"
           "00FF00 - Green       FFFF00 - Yellow       A52A2A - Brown\n"
           "FF8000 - Orange      FF0000 - Red\n\n";
    Prompt(out, "\nEnter the background color [%s] :", s.Colors_background);
    AskColor(in, out, answer, s.Colors_background);
    Prompt(out, "\nEnter the color for normal text [%s] :", s.Colors_text);
    AskColor(in, out, answer, s.Colors_text);
    Prompt(out,
           "\nEnter the color for links that have not yet been followed [%s] :", s.Colors_link);
    AskColor(in, out, answer, s.Colors_link);
    Prompt(out,
           "\nEnter the color for links that have already been followed [%s] :", s.Colors_vlink);
    AskColor(in, out, answer, s.Colors_vlink);
  }

  out << "\nEnter the name for the base page. \n ";
  Prompt(out, "Do not enter the trailing .htm or .html suffix [%s] : ", s.IndexFileName);
  // The name is stored as typed, and the suffix is added where the name is shown: "index" appears
  // as "index.htm" in the summary.
  AskText(in, answer, s.IndexFileName);

  out << "\nTo use a background image on the HTML pages, enter the image file\n"
         "name here.  Note: the image file should be placed in the same\n";
  Prompt(out, "location as the HTML pages [%s] : ", s.BackgroundImage);
  AskText(in, answer, s.BackgroundImage);

  out << "==================database owner information====================\n";

  // A title given in an earlier pass is kept and not asked for again.
  while (s.MainPageName.empty()) {
    // The title is empty whenever this prompt is printed, so the brackets show "[]". An empty
    // answer brings the question back, and the loop ends only with a title.
    Prompt(out, "Enter the database title [%s]\n : ", s.MainPageName);
    AskText(in, answer, s.MainPageName);
    if (s.MainPageName.empty()) out << "You must enter a title for your page.\n";
  }

  Prompt(out, "Enter the name of the database owner [%s]\n : ", s.UserName);
  AskText(in, answer, s.UserName);

  out << "Press <ENTER> on a blank line to stop entering the address.\n";
  // An empty answer still goes on while the next line holds text from an
  // earlier pass, so that stored lines can be kept one by one.
  for (std::size_t k = 0; k < s.UserAddress.size(); ++k) {
    // The index is cast because %i takes an int, and the lines are numbered from 1.
    out << Format("Enter Address line %i [%s]\n : ", static_cast<int>(k + 1),
                  s.UserAddress[k].c_str());
    AskText(in, answer, s.UserAddress[k]);
    const bool last = k + 1 == s.UserAddress.size();
    // last is tested first, so that slot k + 1 is read only where there is one. With "A" and "B"
    // stored in the first two of several slots, an empty line at 1 keeps "A" and goes on, because
    // slot 2 holds text; an empty line at 2 keeps "B" and ends the questions, because slot 3 is
    // empty.
    if (last || (answer.empty() && s.UserAddress[k + 1].empty())) break;
  }

  Prompt(out, "Enter the Phone Number of the database owner [%s]\n : ", s.UserPhone);
  AskText(in, answer, s.UserPhone);
  Prompt(out, "Enter the e-mail address of the database owner [%s]\n : ", s.UserEMail);
  AskText(in, answer, s.UserEMail);
  Prompt(out, "Enter the homepage of the database owner [%s]\n : ", s.UserHomepage);
  AskText(in, answer, s.UserHomepage);
}

// Unlike a yes-or-no question, an empty line does not settle the confirmation.
bool Confirmed(std::istream& in, std::string& answer) {
  for (;;) {
    NextAnswer(in, answer);
    if (answer.empty()) continue;
    // A line that begins with another character is read past, and the question is not printed
    // again.
    const char c = AsciiUpper(answer[0]);
    if (c == 'Y') return true;
    if (c == 'N') return false;
  }
}

}  // namespace

bool ReadAnswer(std::istream& in, std::string& answer) {
  answer.clear();
  // getline fails when there is nothing left to read, so a last line without a line end still
  // counts as an answer, while the call after it reports the end.
  if (!std::getline(in, answer)) return false;
  // Compacts the line in place. kept never runs ahead of the character being read, so writing
  // during the loop does not disturb those still to come. A '\r' is dropped wherever it stands, so
  // "ab\r" from a file with CRLF line ends becomes "ab", and a NUL ends the answer as it would end
  // a C string.
  std::size_t kept = 0;
  for (const char c : answer) {
    if (c == '\r') continue;
    if (c == '\0') break;
    answer[kept++] = c;
  }
  // The rest of a line longer than 1023 characters is dropped, and does not turn up as the next
  // answer.
  answer.resize(kept < 1023 ? kept : 1023);
  return true;
}

void AskSettings(std::istream& in, std::ostream& out) {
  std::string answer;
  do {
    AskOnce(in, out, answer);
    PrintSummary(out);
  } while (!Confirmed(in, answer));
}

// Characters are tested and upper-cased one by one, in order; the length is
// refused only after them, so a short answer fails at its end and a long one
// after its sixth character.
int is_valid_color(std::string& answer) {
  constexpr std::string_view kHexDigits = "1234567890ABCDEF";
  for (std::size_t i = 0; i < 6; ++i) {
    if (i >= answer.size()) return 0;
    // The answer is changed even when it is refused, up to and including the character that fails:
    // "ff80zz" comes back as "FF80Zz" with the result 0.
    answer[i] = AsciiUpper(answer[i]);
    if (kHexDigits.find(answer[i]) == std::string_view::npos) return 0;
  }
  // Six good characters have been seen by now, so only a longer answer, such as "FF80001", is
  // refused here.
  return answer.size() == 6 ? 1 : 0;
}

}  // namespace kinloom
