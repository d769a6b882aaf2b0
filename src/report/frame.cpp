/*
 * Writes the parts that surround a page's own content. HTMLOpen returns a writer with the head and
 * a first rule already on the page, the caller adds the body, and HTMLClose must come last because
 * it ends the document and closes the file. ClassicTextsOf prepares the option texts beforehand,
 * so that pages can write them as they are.
 */
#include "report/frame.h"

#include <cstdio>

#include "core/kinloom.h"
#include "utils/fatal.h"

namespace kinloom {

void AppendAsWritten(std::string& out, std::string_view text) {
  out += text;
}

ClassicTexts ClassicTextsOf(const RunSettings& s, TextForm form) {
  // A form appends to its output, so each text starts from an empty string of its own.
  const auto in_form = [form](const std::string& text) {
    std::string out;
    form(out, text);
    return out;
  };
  ClassicTexts t;
  t.title = in_form(s.MainPageName);
  t.background = in_form(s.BackgroundImage);
  t.owner = in_form(s.UserName);
  // The bound is the size of t.address, so s.UserAddress must hold at least ten lines.
  for (std::size_t k = 0; k < t.address.size(); ++k) t.address[k] = in_form(s.UserAddress[k]);
  t.phone = in_form(s.UserPhone);
  t.email = in_form(s.UserEMail);
  t.homepage = in_form(s.UserHomepage);
  return t;
}

CrlfWriter HTMLOpen(const std::string& path, std::string_view title, std::string_view background) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Die(1, {std::string(59, '*') + "\n",
            Format("Error opening file '%s' for creation/write.\n", path.c_str()),
            "KINLOOM aborted\n"});
  }
  CrlfWriter page(file);
  std::string head;
  // The title is written twice, in the head and as the heading.
  head.reserve(256 + 2 * title.size());
  head += "<html><head>\n<title>";
  head += title;
  // The body tag stays open so that colours and background can be added as attributes; its closing
  // bracket comes with the heading.
  head += "</title>\n</head><body";
  if (settings.Colors_yn == 'Y') {
    head += " BGCOLOR=\"";
    head += settings.Colors_background;
    head += "\" TEXT=\"";
    head += settings.Colors_text;
    head += "\" LINK=\"";
    head += settings.Colors_link;
    head += "\" VLINK=\"";
    head += settings.Colors_vlink;
    head += '"';
  }
  if (!background.empty()) {
    head += " background=\"";
    head += background;
    head += '"';
  }
  head += ">\n<center><h2>";
  head += title;
  head += "</h2></center>\n";
  page.Put(head);
  HTMLBreak(page);
  return page;
}

int HTMLClose(CrlfWriter& page) {
  page.Put<"</body></html>\n">();
  if (!page.Close()) {
    Die(1, {std::string(59, '*') + "\n", "Error closing file, KINLOOM aborted.\n"});
  }
  return 1;
}

int HTMLBreak(CrlfWriter& page) {
  page.Put<"<hr size=4 width=\"80%\">\n">();
  return 1;
}

void HTMLLinkToBase(CrlfWriter& page) {
  page.Put<"<center><h3><a href=\"">();
  page.Put(settings.IndexFileName);
  page.Put<".htm\">Back to Main Page</a></h3></center>\n">();
}

int HTMLAlphabet(CrlfWriter& page) {
  std::string row = "<center>\n";
  for (int k = 0; k < 26; ++k) {
    const char upper = static_cast<char>('A' + k);
    // Slots 0 to 25 stand for A to Z, and slot 26 for everybody else. A used slot 2 links the
    // label C to idxc.htm; an unused one leaves the bare letter, as no page is promised for it.
    if (ged.alpha_usage[static_cast<std::size_t>(k)] != 0) {
      AppendFormat(row, "<a href=\"idx%c.htm\">%c</a> \n", static_cast<char>('a' + k), upper);
    } else {
      row += upper;
      row += ' ';
    }
  }
  row += ged.alpha_usage[26] != 0 ? "<a href=\"idx0.htm\">(NONE/OTHER)</a>\n" : "(NONE)";
  row += "</center>\n";
  page.Put(row);
  return 1;
}

}  // namespace kinloom
