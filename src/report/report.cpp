/*
 * Runs the classic report from start to end and writes the main page itself. The option texts are
 * converted once and handed to each page step. The steps also share ged.num_surnames: MakeSurname
 * counts it and MakeMainPage prints it, so the main page has to come after the surname list.
 */
#include "report/report.h"

#include <ostream>

#include "core/kinloom.h"
#include "report/data_pages.h"
#include "report/frame.h"
#include "report/gendex.h"
#include "report/index_pages.h"
#include "report/surnames.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

// Collects the block in one string and writes it with a single Put. The owner line is always
// written; any other item that is empty leaves out its text and its line break together.
void PutContactBlock(CrlfWriter& page, const ClassicTexts& texts) {
  std::string block = "<center><h3>Database Owner Contact Information</h3>\n";
  block += texts.owner;
  block += "<br>\n";
  // The address, phone, e-mail and homepage items share one line.
  for (const std::string& line : texts.address) {
    if (!line.empty()) block += line + "<br>";
  }
  if (!texts.phone.empty()) block += texts.phone + "<br>";
  if (!texts.email.empty()) {
    // The address serves twice, as link target and as the text shown; the test above keeps an
    // empty one from leaving a link with nothing to click.
    block += "<a href=\"mailto:" + texts.email + "\">" + texts.email + "</a><br>";
  }
  if (!texts.homepage.empty()) {
    block += "<a href=\"" + texts.homepage + "\">" + texts.homepage + "</a><br>";
  }
  block += "</center>\n";
  page.Put(block);
}

// Only the build date and time come from the caller; the version, notice, author and homepage are
// constants.
void PutCredit(CrlfWriter& page, const BuildStamp& build) {
  std::string credit = "<center><p><i>This page was produced by KINLOOM version ";
  credit += kVersion;
  credit += " \ncompiled on " + build.date + " at " + build.time + ".\n";
  credit += kNotice;
  credit +=
      "\n\n\nFor more information about KINLOOM or the GNU General\nPublic "
      "License, contact ";
  credit += kAuthorName;
  credit += " at\n<a href=\"mailto:";
  credit += kAuthorEMail;
  credit += "\">";
  credit += kAuthorEMail;
  credit += "</a>\nor visit the KINLOOM webpage at\n<a href=\"";
  credit += kHomepage;
  credit += "\">\n";
  credit += kHomepage;
  credit += "</a>\n</i>.</p></center>\n";
  page.Put(credit);
}

}  // namespace

void MakeMainPage(const ClassicTexts& texts, const BuildStamp& build) {
  CrlfWriter page =
      HTMLOpen(settings.OutputDir + settings.IndexFileName + ".htm", texts.title, texts.background);
  page.PutF("<center><p>There are %li individuals and %li families \n", ged.SortCtr, ged.NumFamily);
  // Runs without an anchor are not in this number: two named runs and one without a surname give
  // 2.
  page.PutF("representing %li surnames in this database.</p>\n", ged.num_surnames);
  // The date text ends with its own line end, so the full stop opens a new
  // line.
  page.Put("<p>These WWW pages were produced on ");
  page.Put(settings.datestring);
  page.Put(".</p></center>\n<center><h3>INDEX</h3></center>\n");
  HTMLAlphabet(page);
  // A relative link, which works because both pages are written into settings.OutputDir.
  page.Put("<center><h3><a href=\"surname.htm\">Surname List</a></h3></center>\n");
  PutContactBlock(page, texts);
  HTMLBreak(page);
  PutCredit(page, build);
  HTMLClose(page);
}

int ProducePages(std::ostream& out, const PageModel& model, const BuildStamp& build,
                 GendexWriter gendex, TextForm text_form, const EntriesWritten& progress) {
  const ClassicTexts texts = ClassicTextsOf(settings, text_form);
  out << "...Generating index files\n";
  MakeIndex(model, texts);
  out << "...Generating surname list\n";
  MakeSurname(model, texts);
  out << "...Generating data pages\n";
  MakePages(model, texts, progress);
  // The only call of gendex, so it must point to a function whenever the setting is 'Y'.
  if (settings.Gendex_yn == 'Y') {
    out << "...Generating gendex.txt file\n";
    gendex(model);
  }
  out << "...Generating main page\n";
  // Needs the count that MakeSurname left in ged.num_surnames above.
  MakeMainPage(texts, build);
  return 1;
}

}  // namespace kinloom
