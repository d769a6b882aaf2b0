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

void PutContactBlock(CrlfWriter& page) {
  std::string block = "<center><h3>Database Owner Contact Information</h3>\n";
  block += settings.UserName;
  block += "<br>\n";
  // The address, phone, e-mail and homepage items share one line.
  for (const std::string& line : settings.UserAddress) {
    if (!line.empty()) block += line + "<br>";
  }
  if (!settings.UserPhone.empty()) block += settings.UserPhone + "<br>";
  if (!settings.UserEMail.empty()) {
    block += "<a href=\"mailto:" + settings.UserEMail + "\">" + settings.UserEMail + "</a><br>";
  }
  if (!settings.UserHomepage.empty()) {
    block += "<a href=\"" + settings.UserHomepage + "\">" + settings.UserHomepage + "</a><br>";
  }
  block += "</center>\n";
  page.Put(block);
}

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

void MakeMainPage(const BuildStamp& build) {
  CrlfWriter page =
      HTMLOpen(settings.OutputDir + settings.IndexFileName + ".htm", settings.MainPageName);
  page.PutF("<center><p>There are %li individuals and %li families \n", ged.SortCtr, ged.NumFamily);
  page.PutF("representing %li surnames in this database.</p>\n", ged.num_surnames);
  // The date text ends with its own line end, so the full stop opens a new
  // line.
  page.Put("<p>These WWW pages were produced on ");
  page.Put(settings.datestring);
  page.Put(".</p></center>\n<center><h3>INDEX</h3></center>\n");
  HTMLAlphabet(page);
  page.Put("<center><h3><a href=\"surname.htm\">Surname List</a></h3></center>\n");
  PutContactBlock(page);
  HTMLBreak(page);
  PutCredit(page, build);
  HTMLClose(page);
}

int ProducePages(std::ostream& out, const PageModel& model, const BuildStamp& build,
                 GendexWriter gendex, const EntriesWritten& progress) {
  out << "...Generating index files\n";
  MakeIndex(model);
  out << "...Generating surname list\n";
  MakeSurname(model);
  out << "...Generating data pages\n";
  MakePages(model, progress);
  if (settings.Gendex_yn == 'Y') {
    out << "...Generating gendex.txt file\n";
    gendex(model);
  }
  out << "...Generating main page\n";
  MakeMainPage(build);
  return 1;
}

}  // namespace kinloom
