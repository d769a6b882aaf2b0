#include "theme/modern_site.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

#include "assets.h"
#include "core/kinloom.h"
#include "diag/warnings.h"
#include "frame/site_frame.h"
#include "process/page_model.h"
#include "process/person_directory.h"
#include "process/written_names.h"
#include "text/escape.h"
#include "theme/person_pages.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

namespace fs = std::filesystem;

// sitemaps.org: at most this many addresses in one sitemap file.
constexpr std::size_t kSitemapLimit = 50000;

const Individual& Sorted(long k) {
  return PageModel::Sorted(k);
}

bool Linkable(const Individual* p) {
  return PageModel::Linkable(p);
}

// "Surname, Given Title", as the index entries have it; without a surname
// the given names alone.
void AppendName(std::string& out, const Individual& p) {
  const std::size_t start = out.size();
  out += Surname(p).shown;
  const std::size_t surname_end = out.size();
  if (surname_end > start) out += ", ";
  const std::size_t rest = out.size();
  out += GivenNames(p).shown;
  const std::string_view title = Str(p.title);
  if (!title.empty()) {
    const std::size_t given_end = out.size();
    if (given_end > rest) out += ' ';
    const std::size_t title_start = out.size();
    AppendWords(out, title);
    if (out.size() == title_start) out.resize(given_end);
  }
  if (out.size() == rest) out.resize(surname_end);  // nothing after the surname
  // A NAME of blanks and slashes alone leaves nothing to show.
  if (out.size() == start) out += kNoName;
}

std::string DisplayName(const Individual& p) {
  std::string name;
  AppendName(name, p);
  return name;
}

void AppendNumber(std::string& out, long n) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, r.ptr);
}

// The name, linked to the person's own page where there is one.
void AppendPersonName(std::string& out, const PersonDirectory& people, const Individual& p) {
  const std::string page = people.PageOf(p);
  if (page.empty()) {
    AppendName(out, p);
    return;
  }
  out += "<a href=\"";
  out += page;
  out += "\">";
  AppendName(out, p);
  out += "</a>";
}

void AppendLink(std::string& out, const PageModel& m, const Individual& p) {
  const EntryAddress a = m.AddressOf(p);
  out += "<a href=\"dat";
  AppendNumber(out, a.file);
  out += ".htm#";
  AppendNumber(out, a.anchor);
  out += "\">";
  AppendName(out, p);
  out += "</a>";
}

// "date, place" of an event, either part possibly missing.
void AppendEvent(std::string& out, std::string_view date, std::string_view place) {
  AppendWords(out, date);
  if (!date.empty() && !place.empty()) out += ", ";
  AppendWords(out, place);
}

// Opens a list of facts that Close leaves out again when nothing was added.
class FactList {
 public:
  explicit FactList(std::string& out) : out_(out), mark_(out.size()) {
    out_ += "<dl>\n";
    body_ = out_.size();
  }
  void Close() {
    if (out_.size() == body_) {
      out_.resize(mark_);
    } else {
      out_ += "</dl>\n";
    }
  }

 private:
  std::string& out_;
  std::size_t mark_;
  std::size_t body_ = 0;
};

void OpenFact(std::string& out, std::string_view term) {
  out += "<dt>";
  out += term;
  out += "</dt><dd>";
}

void AppendFact(std::string& out, std::string_view term, std::string_view value) {
  OpenFact(out, term);
  out += value;
  out += "</dd>\n";
}

// Birth, death, gender and, when asked, the parents of a person shown in full.
void AppendFacts(std::string& out, const PageModel& m, const Individual& p, bool with_parents) {
  FactList list(out);
  const std::string_view birth_date = Str(p.birth_date);
  const std::string_view birth_place = Str(m.BirthPlace(p));
  if (p.birth_flag == 'Y' && (!birth_date.empty() || !birth_place.empty())) {
    OpenFact(out, "Birth");
    AppendEvent(out, !birth_date.empty() && m.DatesHidden(p) ? "--living--" : birth_date,
                birth_place);
    out += "</dd>\n";
  }
  const std::string_view death_date = Str(p.death_date);
  const std::string_view death_place = Str(m.DeathPlace(p));
  // Written only for somebody known to be dead, so never eclipsed.
  if (p.deceased == 'Y' && (!death_date.empty() || !death_place.empty())) {
    OpenFact(out, "Death");
    AppendEvent(out, death_date, death_place);
    out += "</dd>\n";
  }
  if (settings.Gender_yn == 'Y') {
    if (p.sex == 'F') AppendFact(out, "Gender", "Female");
    if (p.sex == 'M') AppendFact(out, "Gender", "Male");
  }
  if (with_parents && p.famc_count > 0) {
    if (const Family* f = FamilyOfChild(p)) {
      const Individual* father = HusbandOf(*f);
      const Individual* mother = WifeOf(*f);
      if (Linkable(father)) {
        OpenFact(out, "Father");
        AppendLink(out, m, *father);
        out += "</dd>\n";
      }
      if (Linkable(mother)) {
        OpenFact(out, "Mother");
        AppendLink(out, m, *mother);
        out += "</dd>\n";
      }
    }
  }
  list.Close();
}

// A spouse or child: in full when shown in this entry, else a link.
void AppendMember(std::string& out, const PageModel& m, const PersonDirectory& people,
                  const Individual& p, long e, bool with_parents) {
  if (p.page == e) {
    out += "<b>";
    AppendPersonName(out, people, p);
    out += "</b>\n";
    AppendFacts(out, m, p, with_parents);
  } else {
    AppendLink(out, m, p);
  }
}

void AppendFamily(std::string& out, const PageModel& m, const PersonDirectory& people, long e,
                  const Individual& head, std::int32_t which) {
  const Family* f = SpouseFamily(head, which);
  if (f == nullptr) return;
  const Individual* husband = HusbandOf(*f);
  const Individual* wife = WifeOf(*f);
  const Individual* spouse = husband == &head ? wife : husband;
  if (!Linkable(spouse)) spouse = nullptr;

  out += "<section>\n<h3>Family";
  if (spouse != nullptr) {
    out += " with ";
    AppendName(out, *spouse);
  }
  out += "</h3>\n";
  FactList list(out);
  const std::string_view date = Str(f->marriage_date);
  const std::string_view place = Str(m.MarriagePlace(*f));
  if (f->married == 'Y' && (!date.empty() || !place.empty())) {
    const bool hidden = m.DatesHidden(husband, wife);
    OpenFact(out, "Marriage");
    AppendEvent(out, !date.empty() && hidden ? "--living--" : date, place);
    out += "</dd>\n";
  }
  if (spouse != nullptr) {
    OpenFact(out, "Spouse");
    AppendMember(out, m, people, *spouse, e, true);
    out += "</dd>\n";
  }
  bool children = false;
  for (std::int32_t k = 0; k < f->child_count; ++k) {
    const Individual* child = ChildOf(*f, k);
    if (!Linkable(child)) continue;
    if (!children) {
      OpenFact(out, "Children");
      out += "\n<ul>\n";
      children = true;
    }
    out += "<li>";
    AppendMember(out, m, people, *child, e, false);
    out += "</li>\n";
  }
  if (children) out += "</ul>\n</dd>\n";
  list.Close();
  out += "</section>\n";
}

const Individual& HeadOf(long e) {
  return PageModel::HeadOf(e);
}

void AppendEntry(std::string& out, const PageModel& m, const PersonDirectory& people, long e) {
  const Individual& head = HeadOf(e);
  out += "<article id=\"";
  AppendNumber(out, m.EntryOf(e).anchor);
  out += "\">\n<h2>";
  AppendPersonName(out, people, head);
  out += "</h2>\n";
  AppendFacts(out, m, head, true);
  for (std::int32_t k = 0; k < head.fams_count; ++k) AppendFamily(out, m, people, e, head, k);
  out += "</article>\n";
}

// An entry reads records all over the tables: the head's, its families' and
// their people's, asked for a few entries ahead of use.
void LookAhead(long e) {
  constexpr long kHeadsAhead = 8;
  constexpr long kFamiliesAhead = 4;
  if (e + kHeadsAhead < ged.pctr) PrefetchRecord(HeadOf(e + kHeadsAhead));
  if (e + kFamiliesAhead < ged.pctr) {
    const Individual& head = HeadOf(e + kFamiliesAhead);
    PrefetchText(SurnamePage(head));
    PrefetchText(head.birth_date);
    for (std::int32_t k = 0; k < head.fams_count; ++k) {
      if (const Family* f = PeekSpouseFamily(head, k)) PrefetchRecord(*f);
    }
    if (head.famc_count > 0) {
      if (const Family* f = PeekFamilyOfChild(head)) PrefetchRecord(*f);
    }
  }
}

std::string SiteTitle() {
  return settings.MainPageName;
}

// "Smith, John to Jones, Mary": what a data page's title and description
// name, so that no two pages read alike in a list of results.
std::string NameSpan(const std::string& first, const std::string& last) {
  return first == last ? first : first + " to " + last;
}

class ModernWriter {
 public:
  ModernWriter(const PageModel& model, const ModernOptions& options, const EntriesWritten& progress,
               const PersonDirectory& people)
      : model_(model),
        options_(options),
        progress_(progress),
        people_(people),
        dir_(settings.OutputDir) {}

  void IndexPages();
  void SurnamePage();
  void DataPages();
  void MainPage(const BuildStamp& build);
  void Stylesheet() { WriteSiteFile(dir_ / "kinloom.css", ModernStylesheet(options_)); }
  void RecordPages(const RunRecords& records, Warnings& warnings);
  void Sitemap();

 private:
  void Write(ModernPage page, std::string_view body, const ModernFrameParts& parts = {}) {
    WriteModernPage(dir_, page, body, options_, parts);
    pages_.push_back(std::move(page.file));
  }
  void LetterPage(char letter, const std::string& body);

  const PageModel& model_;
  const ModernOptions& options_;
  const EntriesWritten& progress_;
  const PersonDirectory& people_;
  fs::path dir_;
  std::vector<std::string> pages_;  // written, for the sitemap, but the people's
};

std::string LetterHeading(char letter) {
  if (letter == '0') return "Other surnames";
  return Format("Surnames beginning with %c", AsciiUpper(letter));
}

void ModernWriter::LetterPage(char letter, const std::string& body) {
  ModernPage page;
  page.file = PageModel::LetterFile(letter);
  page.title = LetterHeading(letter);
  if (letter == '0') {
    page.description =
        "Index of " + SiteTitle() +
        ": the people whose surnames begin with no letter of A to Z, and those without a surname.";
  } else {
    page.description = "Index of " + SiteTitle() +
                       Format(": the people whose surnames begin with %c.", AsciiUpper(letter));
  }
  Write(std::move(page), body);
}

void ModernWriter::IndexPages() {
  if (model_.runs().empty()) return;
  char letter = model_.runs().front().letter;
  std::string body;
  for (const SurnameRun& run : model_.runs()) {
    if (run.letter != letter) {
      LetterPage(letter, body);
      body.clear();
      letter = run.letter;
    }
    if (run.anchor.empty()) {
      body += "<h2>No surname</h2>\n";
    } else {
      body += "<h2 id=\"";
      body += run.anchor;
      body += "\">";
      body += Surname(Sorted(run.first)).shown;
      body += "</h2>\n";
    }
    body += "<ul class=\"kl-people\">\n";
    for (long k = run.first; k < run.first + run.count; ++k) {
      const Individual& p = Sorted(k);
      if (!Linkable(&p)) continue;
      body += "<li>";
      const std::string page = people_.PageOf(p);
      if (page.empty()) {
        AppendLink(body, model_, p);
      } else {
        // The name leads to the person's page, the second link to the family
        // group that the index has always led to.
        body += "<a href=\"";
        body += page;
        body += "\">";
        AppendName(body, p);
        body += "</a>";
        if (!model_.DatesHidden(p)) {
          const std::string_view years = people_.Years(p);
          if (!years.empty()) {
            body += " (";
            AppendUtf8Html(body, years);
            body += ')';
          }
        }
        const EntryAddress a = model_.AddressOf(p);
        body += " <a class=\"kl-group\" href=\"dat";
        AppendNumber(body, a.file);
        body += ".htm#";
        AppendNumber(body, a.anchor);
        body += "\">family group<span class=\"kl-hidden\"> of ";
        AppendName(body, p);
        body += "</span></a>";
      }
      if (settings.DatesOnIndex_yn == 'Y') {
        const std::string_view birth = Str(p.birth_date);
        const std::string_view death = Str(p.death_date);
        if (!birth.empty() || !death.empty()) {
          body += " <span class=\"kl-dates\">(";
          if (!birth.empty()) {
            if (model_.DatesHidden(p)) {
              body += "--living--";
            } else {
              AppendWords(body, birth);
            }
          }
          body += " \xE2\x80\x93 ";  // en dash
          AppendWords(body, death);
          body += ")</span>";
        }
      }
      body += "</li>\n";
    }
    body += "</ul>\n";
  }
  LetterPage(letter, body);
}

void ModernWriter::SurnamePage() {
  ged.num_surnames = 0;
  std::string body;
  char letter = 0;
  const auto close_table = [&body] { body += "</tbody>\n</table>\n"; };
  for (const SurnameRun& run : model_.runs()) {
    if (run.letter != letter) {
      if (letter != 0) close_table();
      letter = run.letter;
      body += "<h2>";
      body += letter == '0' ? std::string("Other") : std::string(1, AsciiUpper(letter));
      body +=
          "</h2>\n<table class=\"kl-surnames\">\n<thead>\n<tr><th scope=\"col\">Surname</th>"
          "<th scope=\"col\" class=\"kl-num\">People</th></tr>\n</thead>\n<tbody>\n";
    }
    body += "<tr><th scope=\"row\">";
    if (run.anchor.empty()) {
      body += "<a href=\"idx0.htm\">(none)</a>";
    } else {
      body += "<a href=\"";
      body += PageModel::LetterFile(run.letter);
      body += '#';
      body += run.anchor;
      body += "\">";
      body += Surname(Sorted(run.first)).shown;
      body += "</a>";
      ++ged.num_surnames;
    }
    body += "</th><td class=\"kl-num\">";
    body += std::to_string(run.count);
    body += "</td></tr>\n";
  }
  if (letter != 0) close_table();
  if (model_.runs().empty()) body += "<p>There are no surnames.</p>\n";
  Write({"surname.htm", "Surname list",
         "Every surname of " + SiteTitle() + " with the number of people who bear it."},
        body);
}

void ModernWriter::DataPages() {
  std::string page_bytes;
  for (long file = 0; file < model_.files(); ++file) {
    const long first = model_.FirstOfFile(file);
    const long last = std::min(model_.entries(), model_.FirstOfFile(file + 1)) - 1;
    const std::string names = NameSpan(DisplayName(HeadOf(first)), DisplayName(HeadOf(last)));
    ModernPage page{PageModel::DataFile(file), names,
                    "Family group entries of " + SiteTitle() + ": " + names +
                        ", with their births, deaths, parents, marriages and children."};
    page_bytes.clear();
    AppendModernHead(page_bytes, page, options_);
    for (long e = first; e <= last; ++e) {
      LookAhead(e);
      AppendEntry(page_bytes, model_, people_, e);
    }
    AppendModernTail(page_bytes);
    WriteSiteFile(dir_ / page.file, page_bytes);
    pages_.push_back(std::move(page.file));
    if (progress_) progress_(last + 1);
  }
}

std::string Plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void ModernWriter::MainPage(const BuildStamp& build) {
  std::string date = settings.datestring;
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();

  const std::string counts = Plural(ged.SortCtr, "individual", "individuals") + " and " +
                             Plural(ged.NumFamily, "family", "families") + " representing " +
                             Plural(ged.num_surnames, "surname", "surnames");
  std::string body = "<p class=\"kl-counts\">There are " + counts + " in this database.</p>\n";
  body += "<p>These pages were produced on " + date + ".</p>\n";
  body +=
      "<h2>Index</h2>\n<p>Everybody is listed under the first letter of the surname: choose a "
      "letter at the top of the page, or find a surname in the <a href=\"surname.htm\">surname "
      "list</a>.</p>\n";

  std::string owner;
  const auto line = [&owner](const std::string& text) {
    if (!owner.empty()) owner += "<br>\n";
    owner += text;
  };
  if (!settings.UserName.empty()) line(settings.UserName);
  for (const std::string& address : settings.UserAddress) {
    if (!address.empty()) line(address);
  }
  if (!settings.UserPhone.empty()) line(settings.UserPhone);
  if (!settings.UserEMail.empty()) {
    line("<a href=\"mailto:" + settings.UserEMail + "\">" + settings.UserEMail + "</a>");
  }
  if (!settings.UserHomepage.empty()) {
    line("<a href=\"" + settings.UserHomepage + "\">" + settings.UserHomepage + "</a>");
  }
  if (!owner.empty()) {
    body += "<h2>Database owner contact information</h2>\n<address class=\"kl-owner\">\n" + owner +
            "\n</address>\n";
  }

  std::string footer = "<p>This page was produced by KINLOOM version ";
  footer += kVersion;
  footer += ", compiled on " + build.date + " at " + build.time + ". ";
  footer += kNotice;
  footer +=
      "</p>\n<p>For more information about KINLOOM or the GNU General Public License, contact ";
  footer += kAuthorName;
  footer += " at <a href=\"mailto:";
  footer += kAuthorEMail;
  footer += "\">";
  footer += kAuthorEMail;
  footer += "</a> or visit the KINLOOM webpage at <a href=\"";
  footer += kHomepage;
  footer += "\">";
  footer += kHomepage;
  footer += "</a>.</p>\n";

  ModernFrameParts parts;
  parts.letter_people = &model_.letter_people();
  parts.footer = footer;
  Write({settings.IndexFileName + ".htm", SiteTitle(),
         SiteTitle() + ": a genealogy of " + counts + ", with an index by surname."},
        body, parts);
}

void ModernWriter::Sitemap() {
  if (options_.base_url.empty() || options_.noindex) return;
  std::vector<std::string> files = pages_;
  if (options_.search) files.emplace_back("search.htm");
  // The people's pages are named as they are needed: a million addresses
  // held at once would cost more than all the tables. A person whose dates
  // are hidden is left out.
  std::vector<std::uint32_t> people;
  for (long i = 0; i < ged.NumIndivid; ++i) {
    const Individual& p = ged.individual[static_cast<std::size_t>(i)];
    if (p.valid != 0 && !model_.DatesHidden(p) && !people_.PageOf(p).empty()) {
      people.push_back(static_cast<std::uint32_t>(i));
    }
  }
  const std::size_t total = files.size() + people.size();
  const auto file_at = [&](std::size_t k) {
    return k < files.size() ? files[k] : people_.PageOf(people[k - files.size()]);
  };
  std::string base;
  AppendUtf8Html(base, options_.base_url);
  const auto urlset = [&base, &file_at](std::size_t from, std::size_t to) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (std::size_t k = from; k < to; ++k) {
      xml += "<url><loc>";
      xml += base;
      xml += file_at(k);
      xml += "</loc></url>\n";
    }
    xml += "</urlset>\n";
    return xml;
  };
  if (total <= kSitemapLimit) {
    WriteSiteFile(dir_ / "sitemap.xml", urlset(0, total));
  } else {
    // Beyond the limit of one file sitemap.xml becomes an index of parts.
    std::string index =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (std::size_t from = 0, part = 1; from < total; from += kSitemapLimit, ++part) {
      const std::string name = Format("sitemap%lu.xml", static_cast<unsigned long>(part));
      WriteSiteFile(dir_ / name, urlset(from, std::min(total, from + kSitemapLimit)));
      index += "<sitemap><loc>" + base + name + "</loc></sitemap>\n";
    }
    index += "</sitemapindex>\n";
    WriteSiteFile(dir_ / "sitemap.xml", index);
  }
  WriteSiteFile(dir_ / "robots.txt",
                "User-agent: *\nDisallow:\n\nSitemap: " + options_.base_url + "sitemap.xml\n");
}

double Channel(unsigned v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 0;
}

double Luminance(std::string_view rgb) {
  if (rgb.size() != 6) return 0;
  const auto byte = [rgb](std::size_t k) { return HexDigit(rgb[k]) * 16 + HexDigit(rgb[k + 1]); };
  return 0.2126 * Channel(byte(0)) + 0.7152 * Channel(byte(2)) + 0.0722 * Channel(byte(4));
}

// A CSS string holding text: quotes, backslashes, controls and every
// character beyond ASCII as escapes, so that the stylesheet stays ASCII.
void AppendCssString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t c = b;
    std::size_t len = 1;
    if (b >= 0x80) {
      len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      if (i + len > text.size()) len = text.size() - i;
      c = b & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
      for (std::size_t k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += len;
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
      AppendFormat(out, "\\%lx ", static_cast<unsigned long>(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

double ContrastRatio(std::string_view rgb_a, std::string_view rgb_b) {
  const double a = Luminance(rgb_a);
  const double b = Luminance(rgb_b);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void WarnLowContrast(Warnings& warnings) {
  const auto check = [&warnings](const char* what, const std::string& fore) {
    const double ratio = ContrastRatio(fore, settings.Colors_background);
    if (ratio >= 4.5) return;
    // Cut, not rounded, so that a ratio just short of 4.5 never reads 4.50.
    const double shown = std::floor(ratio * 100) / 100;
    warnings.Warn("contrast",
                  Format("--colors: %s #%s on background #%s has a contrast of %.2f:1, below "
                         "the 4.5:1 that WCAG 2 AA asks for",
                         what, fore.c_str(), settings.Colors_background.c_str(), shown));
  };
  check("text", settings.Colors_text);
  check("link", settings.Colors_link);
}

std::string ModernStylesheet(const ModernOptions& options) {
  std::string css(Asset("kinloom.css"));
  css += Asset("person.css");
  const bool image = !settings.BackgroundImage.empty();
  if (!options.colors_given && !image) return css;
  css += "\n/* This site's own ";
  css += options.colors_given && image ? "colours and background"
         : options.colors_given        ? "colours"
                                       : "background";
  css += ". */\n:root {\n";
  if (options.colors_given) {
    const std::string& bg = settings.Colors_background;
    const std::string& text = settings.Colors_text;
    css += Luminance(bg) < 0.18 ? "  color-scheme: dark;\n" : "  color-scheme: light;\n";
    css += "  --kl-bg: #" + bg + ";\n";
    css += "  --kl-text: #" + text + ";\n";
    css += "  --kl-link: #" + settings.Colors_link + ";\n";
    css += "  --kl-vlink: #" + settings.Colors_vlink + ";\n";
    css += "  --kl-muted: #" + text + ";\n";
    css += "  --kl-band: #" + bg + ";\n";
    css += "  --kl-rule: #" + text + ";\n";
    css += "  --kl-focus: #" + text + ";\n";
  }
  if (image) {
    css += "  --kl-image: url(";
    AppendCssString(css, PlainFromHtml(settings.BackgroundImage));
    css += ");\n";
  }
  css += "}\n";
  return css;
}

void ModernWriter::RecordPages(const RunRecords& records, Warnings& warnings) {
  const kinloom::RecordPages written =
      WritePersonPages(dir_, model_, people_, records, options_, warnings);
  pages_.insert(pages_.end(), written.sources.begin(), written.sources.end());
}

void ProduceModernSite(const PageModel& model, const ModernOptions& options, Warnings& warnings,
                       const BuildStamp& build, const EntriesWritten& progress,
                       const RecordSite& records) {
  if (options.colors_given) WarnLowContrast(warnings);
  static const PersonDirectory kNobody;
  ModernWriter writer(model, options, progress,
                      records.people != nullptr ? *records.people : kNobody);
  writer.IndexPages();
  writer.SurnamePage();
  writer.DataPages();
  if (records.people != nullptr && records.records != nullptr) {
    writer.RecordPages(*records.records, warnings);
  }
  writer.MainPage(build);
  writer.Stylesheet();
  writer.Sitemap();
}

}  // namespace kinloom
