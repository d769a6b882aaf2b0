/*
 * Builds the whole HTML of a modern page around a finished body: the head, the banner with its
 * navigation and the heading, then the body, then the footer. Head and tail belong together, since
 * the tail closes the elements that the head leaves open. The frame's links into the site are
 * relative and worked out from the page's own path, so they hold at any folder depth. Apart from
 * the arguments, the output depends on the global settings and on ged.alpha_usage, which must be
 * filled before a page is built.
 */
#include "theme/modern_frame.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/kinloom.h"
#include "text/escape.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

std::string MainPageFile() {
  return settings.IndexFileName + ".htm";
}

void AppendPeople(std::string& out, long n, const Catalog& words) {
  // The number is needed twice: as a value to choose the plural form and as text to fill {n}.
  const std::string count = std::to_string(n);
  out += PageWords(words.TranslatePlural("{n} person", "{n} people", static_cast<std::uint64_t>(n)),
                   {{"n", count}});
}

// From a page in a folder of the site (people/1c4/...) back to its root.
std::string RootOf(std::string_view file) {
  // "people/1c4/x.htm" has two slashes and gives "../../"; a page at the root gives an empty
  // string. Only '/' is counted, so the path must not be written with backslashes.
  std::string root;
  for (const char c : file) {
    if (c == '/') root += "../";
  }
  return root;
}

void AppendLetterBar(std::string& out, const std::array<long, 27>* letter_people,
                     std::string_view root, const Catalog& words) {
  out += "<nav class=\"kl-letters\" aria-label=\"";
  out += PageWords(words.Translate("Surnames by first letter"));
  out += "\">\n<ul>\n";
  out += "<li class=\"kl-all\"><a href=\"";
  out += root;
  out += "surname.htm\">";
  out += PageWords(words.Translate("Surname list"));
  out += "</a></li>\n";
  for (std::size_t k = 0; k < 27; ++k) {
    // Slots 0 to 25 are A to Z and slot 26 is the rest: k = 2 links to idxc.htm as "C", k = 26 to
    // idx0.htm as "Other". An unused letter gets no entry.
    if (ged.alpha_usage[k] == 0) continue;
    const char lower = k < 26 ? static_cast<char>('a' + k) : '0';
    out += "<li><a href=\"";
    out += root;
    out += "idx";
    out += lower;
    out += ".htm\"";
    // The counts must lie in the same order of slots as ged.alpha_usage, because k indexes both.
    if (letter_people != nullptr) {
      out += " title=\"";
      AppendPeople(out, (*letter_people)[k], words);
      out += '"';
    }
    out += '>';
    if (k < 26) {
      out += static_cast<char>('A' + k);
    } else {
      out += PageWords(words.TranslateIn("letter", "Other"));
    }
    out += "</a></li>\n";
  }
  out += "</ul>\n</nav>\n";
}

// A plain GET form: the name reaches search.htm as the query parameter q. The id "Q" ties the
// label to the field, so the two must change together.
void AppendSearchForm(std::string& out, std::string_view root, const Catalog& words) {
  out += "<form class=\"kl-search\" role=\"search\" action=\"";
  out += root;
  out +=
      "search.htm\" method=\"get\">\n"
      "<label class=\"kl-hidden\" for=\"Q\">";
  out += PageWords(words.Translate("Search for a name"));
  out +=
      "</label>\n"
      "<input id=\"Q\" name=\"q\" type=\"search\" autocomplete=\"off\">\n"
      "<button type=\"submit\">";
  out += PageWords(words.Translate("Search"));
  out += "</button>\n</form>\n";
}

}  // namespace

// The title and the description of the page are written as they stand, so they must come as
// finished HTML; the language, the base URL and the file name are escaped here.
void AppendModernHead(std::string& out, const ModernPage& page, const ModernOptions& options,
                      const ModernFrameParts& parts) {
  // The main page differs in two ways: its title is not followed by the site's name, and its
  // letters carry the number of people.
  const bool is_main = page.file == MainPageFile();
  out += "<!DOCTYPE html>\n<html lang=\"";
  AppendUtf8Html(out, options.lang);
  out +=
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += page.title;
  if (!is_main && !settings.MainPageName.empty()) {
    out += " \xE2\x80\x93 ";  // en dash
    AppendUtf8Html(out, settings.MainPageName);
  }
  out += "</title>\n<meta name=\"description\" content=\"";
  out += page.description;
  out += "\">\n";
  if (options.noindex) out += "<meta name=\"robots\" content=\"noindex\">\n";
  if (!options.base_url.empty()) {
    out += "<link rel=\"canonical\" href=\"";
    // The two parts are joined with nothing between them, so a base URL has to bring its own final
    // slash.
    AppendUtf8Html(out, options.base_url);
    AppendUtf8Html(out, page.file);
    out += "\">\n";
  }
  const Catalog& words = options.words;
  const std::string root = RootOf(page.file);
  // The words are English where the tag has no catalog; the page's own
  // texts stay under the tag, but every label of the body is marked.
  out += "<link rel=\"stylesheet\" href=\"";
  out += root;
  out += "kinloom.css\">\n</head>\n";
  out += words.FellBack() ? "<body lang=\"en\">\n" : "<body>\n";
  out += "<a class=\"kl-skip\" href=\"#Main\">";
  out += PageWords(words.Translate("Skip to the content"));
  out += "</a>\n<header>\n<div class=\"kl-band\">\n<p class=\"kl-site\"><a href=\"";
  out += root;
  AppendUtf8Html(out, MainPageFile());
  out += "\">";
  AppendUtf8Html(out, settings.MainPageName.empty() ? words.Translate("Main page")
                                                    : std::string_view(settings.MainPageName));
  out += "</a></p>\n";
  if (!options.base_url.empty()) {
    out += "<p class=\"kl-address\">";
    AppendUtf8Html(out, options.base_url);
    AppendUtf8Html(out, page.file);
    out += "</p>\n";
  }
  AppendLetterBar(out, is_main ? parts.letter_people : nullptr, root, words);
  if (options.search) AppendSearchForm(out, root, words);
  out += "</div>\n</header>\n<main id=\"Main\">\n<h1>";
  out += page.title;
  out += "</h1>\n";
}

void AppendModernTail(std::string& out, const ModernFrameParts& parts, const Catalog& words) {
  out += "</main>\n<footer>\n";
  // A footer from the caller replaces the program line and goes out unescaped.
  if (parts.footer.empty()) {
    const std::string program = std::string("<a href=\"") + kHomepage + "\">KINLOOM</a>";
    out += "<p>";
    out += PageWords(words.Translate("Made with {program} version {version}."),
                     {{"program", program}, {"version", kVersion}});
    out += "</p>\n";
  } else {
    out += parts.footer;
  }
  out += "</footer>\n</body>\n</html>\n";
}

std::string ModernPageBytes(const ModernPage& page, std::string_view body,
                            const ModernOptions& options, const ModernFrameParts& parts) {
  std::string out;
  // Only an estimate to spare regrowth: the title counts twice because it is written in the head
  // and again as the heading.
  out.reserve(body.size() + 2048 + 2 * page.title.size() + page.description.size());
  AppendModernHead(out, page, options, parts);
  out += body;
  AppendModernTail(out, parts, options.words);
  return out;
}

void WriteModernPage(const std::filesystem::path& dir, const ModernPage& page,
                     std::string_view body, const ModernOptions& options,
                     const ModernFrameParts& parts) {
  // The same page.file gave the head its way back to the root, so it must be relative to dir; an
  // absolute path would replace dir in this join.
  WriteSiteFile(dir / page.file, ModernPageBytes(page, body, options, parts));
}

void WriteModernPage(const std::filesystem::path& dir, const ModernPage& page,
                     std::string_view body) {
  // The temporary options last until the call has returned, so the references to them hold
  // throughout.
  WriteModernPage(dir, page, body, ModernOptions{});
}

}  // namespace kinloom
