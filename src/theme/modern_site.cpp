/*
 * Turns the sorted people and families of a PageModel into the HTML pages of a site, with their
 * stylesheet, sitemap and robots.txt. ProduceModernSite takes one ModernWriter through its steps;
 * the small Append functions add page-form HTML to the end of a string, which is then written out
 * in the site's frame. Entries on the data pages are the targets of the index links and of links
 * from other entries. The steps share state, so their order matters: SurnamePage counts the
 * surnames in ged.num_surnames, which MainPage prints, and the page names gathered in pages_ are
 * read by Sitemap at the end.
 */
#include "theme/modern_site.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "assets.h"
#include "core/kinloom.h"
#include "dates/gedcom_date.h"
#include "diag/warnings.h"
#include "frame/site_frame.h"
#include "process/page_model.h"
#include "process/person_directory.h"
#include "process/written_names.h"
#include "text/escape.h"
#include "theme/person_pages.h"
#include "theme/site_background.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

namespace fs = std::filesystem;

// sitemaps.org: at most this many addresses in one sitemap file.
constexpr std::size_t kSitemapLimit = 50000;

std::string PageText(std::string_view text) {
  std::string out;
  AppendUtf8Html(out, text);
  return out;
}

const Individual& Sorted(long k) {
  return PageModel::Sorted(k);
}

// Callers here pass the result of HusbandOf, WifeOf or ChildOf straight in and dereference it once
// this returns true, so it must not be true for a null pointer.
bool Linkable(const Individual* p) {
  return PageModel::Linkable(p);
}

// "Surname, Given Title", as the index entries have it; without a surname
// the given names alone.
void AppendName(std::string& out, const Individual& p) {
  // The separators are written first and cut off again if nothing follows them. For a surname
  // "Smith" with no given names or title, out grows to "Smith, ", its size is still rest, and it
  // is cut back to surname_end, leaving "Smith". Sizes are kept rather than pointers because out
  // may reallocate as it grows.
  const std::size_t start = out.size();
  out += Surname(p).shown;
  const std::size_t surname_end = out.size();
  if (surname_end > start) out += ", ";
  const std::size_t rest = out.size();
  out += GivenNames(p).shown;
  const std::string_view title = Str(p.title);
  if (!title.empty()) {
    const std::size_t given_end = out.size();
    // The space belongs between given names and title, so a title right after the comma gets none.
    if (given_end > rest) out += ' ';
    const std::size_t title_start = out.size();
    AppendWords(out, title);
    // A title that is not empty can still add no words; the space before it then goes too.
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
  // A 64-bit long takes at most 20 characters with its sign, so the conversion cannot run out of
  // room and its error code needs no test.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, r.ptr);
}

// The name, linked to the person's own page where there is one.
void AppendPersonName(std::string& out, const PersonDirectory& people, const Individual& p) {
  // An empty page name means that the person has no page, and the name is then written as plain
  // text. AppendLink differs in that it leads to the family group entry instead.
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

// Links to the person's entry on a data page: file 3 and anchor 120 give "dat3.htm#120".
// AppendEntry writes the same anchor as the id of its article.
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

// A date of the tables (page form) as the pages show it: in English as the
// file wrote it, in another language in that language's words.
std::string ShownDate(const ModernOptions& o, std::string_view date) {
  // English dates are passed through untouched, while other languages have them parsed and written
  // anew from date_words. The result is a string of its own, so it does not depend on the tables.
  if (date.empty() || o.words.Language() == "en") return std::string(date);
  return WriteDate(ParseGedcomDate(date), o.date_words);
}

std::string_view Living(const ModernOptions& o) {
  return o.words.Translate("--living--");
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
  // Only sizes are remembered, so out may reallocate while facts are added, but nothing may
  // shorten it below body_ before Close. Close has to be called by hand, as no destructor writes
  // the end tag.
  explicit FactList(std::string& out) : out_(out), mark_(out.size()) {
    out_ += "<dl>\n";
    body_ = out_.size();
  }
  void Close() {
    if (out_.size() == body_) {
      // Going back to mark_ rather than body_ takes the opening tag away as well, so a person
      // without facts leaves no empty list.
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

// Leaves the <dd> open so that the caller can append a value of several parts, even a nested list;
// the caller then has to write "</dd>" itself. AppendFact does both for a plain value.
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
void AppendFacts(std::string& out, const PageModel& m, const Individual& p, bool with_parents,
                 const ModernOptions& o) {
  const Catalog& words = o.words;
  FactList list(out);
  const std::string_view birth_date = Str(p.birth_date);
  const std::string_view birth_place = Str(m.BirthPlace(p));
  // The flag alone is not enough: without a date or a place there would be a term with an empty
  // value.
  if (p.birth_flag == 'Y' && (!birth_date.empty() || !birth_place.empty())) {
    OpenFact(out, PageWords(words.TranslateIn("fact", "Birth")));
    // Only the date is replaced for somebody whose dates are hidden; the place is still shown. An
    // empty date stays empty, so a birth with only a place does not gain the word for the living.
    // The temporary string lasts until the call has returned, which is long enough for the
    // string_view parameter.
    AppendEvent(
        out,
        !birth_date.empty() && m.DatesHidden(p) ? std::string(Living(o)) : ShownDate(o, birth_date),
        birth_place);
    out += "</dd>\n";
  }
  const std::string_view death_date = Str(p.death_date);
  const std::string_view death_place = Str(m.DeathPlace(p));
  // Written only for somebody known to be dead, so never eclipsed.
  if (p.deceased == 'Y' && (!death_date.empty() || !death_place.empty())) {
    OpenFact(out, PageWords(words.TranslateIn("fact", "Death")));
    AppendEvent(out, ShownDate(o, death_date), death_place);
    out += "</dd>\n";
  }
  // A sex other than 'F' or 'M' writes no line at all.
  if (settings.Gender_yn == 'Y') {
    const std::string gender = PageWords(words.Translate("Gender"));
    if (p.sex == 'F') AppendFact(out, gender, PageWords(words.Translate("Female")));
    if (p.sex == 'M') AppendFact(out, gender, PageWords(words.Translate("Male")));
  }
  // The count is tested before the family is looked up, and the lookup itself may still find none.
  // Father and mother are judged separately, so one can appear without the other.
  if (with_parents && p.famc_count > 0) {
    if (const Family* f = FamilyOfChild(p)) {
      const Individual* father = HusbandOf(*f);
      const Individual* mother = WifeOf(*f);
      if (Linkable(father)) {
        OpenFact(out, PageWords(words.Translate("Father")));
        AppendLink(out, m, *father);
        out += "</dd>\n";
      }
      if (Linkable(mother)) {
        OpenFact(out, PageWords(words.Translate("Mother")));
        AppendLink(out, m, *mother);
        out += "</dd>\n";
      }
    }
  }
  list.Close();
}

// A spouse or child: in full when shown in this entry, else a link.
void AppendMember(std::string& out, const PageModel& m, const PersonDirectory& people,
                  const Individual& p, long e, bool with_parents, const ModernOptions& o) {
  // The page field holds a single entry number, so a person's facts are written out in that entry
  // and the others only link to it. The value e must therefore be the number of the entry being
  // written, not a file number or an anchor.
  if (p.page == e) {
    out += "<b>";
    AppendPersonName(out, people, p);
    out += "</b>\n";
    AppendFacts(out, m, p, with_parents, o);
  } else {
    AppendLink(out, m, p);
  }
}

void AppendFamily(std::string& out, const PageModel& m, const PersonDirectory& people, long e,
                  const Individual& head, std::int32_t which, const ModernOptions& o) {
  const Catalog& words = o.words;
  const Family* f = SpouseFamily(head, which);
  // A family that cannot be found writes nothing, and the caller goes on with the next one.
  if (f == nullptr) return;
  const Individual* husband = HusbandOf(*f);
  const Individual* wife = WifeOf(*f);
  // The head is recognised by address, so head must be the record in the table itself; a copy
  // would match neither partner and the husband would be taken for the spouse.
  const Individual* spouse = husband == &head ? wife : husband;
  // A spouse who cannot be linked is treated as unknown from here on: the heading becomes plain
  // "Family" and the spouse's line is left out.
  if (!Linkable(spouse)) spouse = nullptr;

  out += "<section>\n<h3>";
  if (spouse != nullptr) {
    std::string name;
    AppendName(name, *spouse);
    out += PageWords(words.Translate("Family with {spouse}"), {{"spouse", name}});
  } else {
    out += PageWords(words.Translate("Family"));
  }
  out += "</h3>\n";
  FactList list(out);
  const std::string_view date = Str(f->marriage_date);
  const std::string_view place = Str(m.MarriagePlace(*f));
  if (f->married == 'Y' && (!date.empty() || !place.empty())) {
    // The test is given both partners of the record, not the spouse variable, which may have been
    // cleared above. A partner who is not named on the page thus still takes part in the decision.
    const bool hidden = m.DatesHidden(husband, wife);
    OpenFact(out, PageWords(words.TranslateIn("fact", "Marriage")));
    AppendEvent(out, !date.empty() && hidden ? std::string(Living(o)) : ShownDate(o, date), place);
    out += "</dd>\n";
  }
  if (spouse != nullptr) {
    OpenFact(out, PageWords(words.Translate("Spouse")));
    // The spouse is shown with parents, since they come from another family. The children below
    // are shown without, since their parents are the couple of this very section.
    AppendMember(out, m, people, *spouse, e, true, o);
    out += "</dd>\n";
  }
  bool children = false;
  for (std::int32_t k = 0; k < f->child_count; ++k) {
    const Individual* child = ChildOf(*f, k);
    if (!Linkable(child)) continue;
    // The term and the list are opened at the first child that can be shown, so a family whose
    // children are all skipped gets no empty list. The flag then tells the end of the loop whether
    // there are tags to close.
    if (!children) {
      OpenFact(out, PageWords(words.Translate("Children")));
      out += "\n<ul>\n";
      children = true;
    }
    out += "<li>";
    AppendMember(out, m, people, *child, e, false, o);
    out += "</li>\n";
  }
  if (children) out += "</ul>\n</dd>\n";
  list.Close();
  out += "</section>\n";
}

const Individual& HeadOf(long e) {
  return PageModel::HeadOf(e);
}

void AppendEntry(std::string& out, const PageModel& m, const PersonDirectory& people, long e,
                 const ModernOptions& o) {
  const Individual& head = HeadOf(e);
  // The id has to be the anchor of this entry as the model numbers it, because links from the
  // index and from other entries are built from the same number.
  out += "<article id=\"";
  AppendNumber(out, m.EntryOf(e).anchor);
  out += "\">\n<h2>";
  AppendPersonName(out, people, head);
  out += "</h2>\n";
  AppendFacts(out, m, head, true, o);
  for (std::int32_t k = 0; k < head.fams_count; ++k) AppendFamily(out, m, people, e, head, k, o);
  out += "</article>\n";
}

// An entry reads records all over the tables: the head's, its families' and
// their people's, asked for a few entries ahead of use.
void LookAhead(long e) {
  // The distances differ because the second step reads what the first one asked for. While entry
  // 10 is written, head 18 is requested, and head 14, requested at entry 6, is read to find its
  // families. Changing the numbers affects speed only, but the head distance has to stay the
  // larger one. Both tests against ged.pctr keep HeadOf within the entries near the end.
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

// The site's name in page form.
std::string SiteTitle() {
  return PageText(settings.MainPageName);
}

// "Smith, John to Jones, Mary": what a data page's title and description
// name, so that no two pages read alike in a list of results.
std::string NameSpan(const std::string& first, const std::string& last, const Catalog& words) {
  // A page with one entry, or whose first and last heads read the same, gets the name once instead
  // of "X to X".
  return first == last
             ? first
             : PageWords(words.Translate("{first} to {last}"), {{"first", first}, {"last", last}});
}

// An index page of more people than this gets a row of jump links.
constexpr long kJumpAfter = 200;

// The jump links of a long index page: to the surnames by their second
// letter, and on the page of people without a surname to those people by
// the first letter of their given names. The targets' identifiers ("JumpA")
// hold an upper-case letter, which no surname identifier can.
class JumpRow {
 public:
  // When off, both Before methods return at once, no letter is collected, and Nav gives an empty
  // string, so callers need not test for short pages themselves.
  explicit JumpRow(bool on) : on_(on) {}

  // Before the heading of a surname run of a letter page: opens the group of
  // the surname's second letter when it starts one.
  void BeforeSurname(std::string& body, const Individual& first) {
    if (!on_) return;
    const std::string& key = Surname(first).key;
    // A key of one character, or one whose second character is not an ASCII letter, opens no
    // group. Its heading simply lands in whatever group is open, or before the first.
    if (key.size() < 2 || !IsAsciiLetter(static_cast<unsigned char>(key[1]))) return;
    const char next = AsciiUpper(key[1]);
    // An identifier may occur only once in a page, so a letter met before does not open a second
    // group. The surname "Smith" opens "JumpM", and "Smythe" after it stays in that group.
    if (!New(next)) return;
    CloseGroup(body);
    body += "<div id=\"Jump";
    body += next;
    body += "\">\n";
    open_ = true;
  }

  // Before a person of the run without a surname, in its open list: a heading
  // of the given names' first letter when it starts one.
  void BeforePerson(std::string& body, const Individual& p) {
    if (!on_) return;
    const std::string& key = GivenNames(p).key;
    if (key.empty() || !IsAsciiLetter(static_cast<unsigned char>(key[0]))) return;
    const char initial = AsciiUpper(key[0]);
    if (!New(initial)) return;
    // From now on Nav describes the targets as given-name initials and labels the links with the
    // initial alone.
    given_ = true;
    // Must be the same text, byte for byte, that IndexPages writes to open a list of people, since
    // the test below looks for it at the end of body.
    constexpr std::string_view kList = "<ul class=\"kl-people\">\n";
    // If body ends with the opening tag, no person has been listed yet, and the empty list is
    // removed so that the heading comes before it; otherwise the list in progress is closed.
    // Either way a new list is opened after the heading, so the caller still has one open list to
    // close. The min keeps the subtraction from wrapping when body is shorter than the tag.
    if (std::string_view(body).substr(body.size() - std::min(body.size(), kList.size())) == kList) {
      body.resize(body.size() - kList.size());
    } else {
      body += "</ul>\n";
    }
    body += "<h3 id=\"Jump";
    body += initial;
    body += "\">";
    body += initial;
    body += "</h3>\n";
    body += kList;
  }

  // Clearing open_ makes a second call do nothing. It runs before each new group and once more
  // when the page ends, for the last group.
  void CloseGroup(std::string& body) {
    if (open_) body += "</div>\n";
    open_ = false;
  }

  // The row itself, for the page of letter; empty without targets.
  std::string Nav(char letter, const Catalog& words) const {
    // Complete only after the whole page has been walked, since the letters are collected on the
    // way and listed in the order in which they were first met.
    if (letters_.empty()) return {};
    std::string nav = "<nav class=\"kl-jumps\" aria-label=\"";
    nav += PageWords(
        given_
            ? words.Translate("People without a surname by the first letter of their given names")
            : words.Translate("Surnames by their second letter"));
    nav += "\">\n<ul>\n";
    for (const char c : letters_) {
      nav += "<li><a href=\"#Jump";
      nav += c;
      nav += "\">";
      // On the page of 's' the target 'M' reads "Sm" and leads to "#JumpM". For given names the
      // link reads just "M".
      if (!given_) nav += AsciiUpper(letter);
      nav += given_ ? c : AsciiLower(c);
      nav += "</a></li>\n";
    }
    nav += "</ul>\n</nav>\n";
    return nav;
  }

 private:
  bool New(char c) {
    // Remembers each letter at its first appearance. Callers pass upper-case ASCII letters only,
    // so the string stays within 26 characters and a linear search is enough.
    if (letters_.find(c) != std::string::npos) return false;
    letters_ += c;
    return true;
  }

  bool on_;
  bool open_ = false;   // a group's <div> is open
  bool given_ = false;  // the targets are given-name initials
  std::string letters_;
};

// Holds references to the model, the options, the progress callback and the directory of people,
// so all of them must outlive the writer. The output directory is copied from the settings when it
// is constructed.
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
  void MainPage();
  // Written directly and not through Write, which would put the stylesheet in its list of pages
  // and so in the sitemap.
  void Stylesheet(std::string_view background) {
    WriteSiteFile(dir_ / "kinloom.css", ModernStylesheet(options_, background));
  }
  void RecordPages(const RunRecords& records, const MediaPublisher* media, Warnings& warnings);
  void Sitemap();

 private:
  // Takes the page by value so that its file name can be moved into pages_ once the page has been
  // written. A failed write ends the run, so the list names no page that was not written.
  void Write(ModernPage page, std::string_view body, const ModernFrameParts& parts = {}) {
    WriteModernPage(dir_, page, body, options_, parts);
    pages_.push_back(std::move(page.file));
  }
  void LetterPage(char letter, const std::string& heading, const std::string& body);

  const PageModel& model_;
  const ModernOptions& options_;
  const EntriesWritten& progress_;
  const PersonDirectory& people_;
  fs::path dir_;
  std::vector<std::string> pages_;  // written, for the sitemap, but the people's
};

// The page of the other letter holds surnames that begin with no letter of A
// to Z, people without a surname, or both, and its heading says which.
std::string LetterHeading(char letter, bool other_surnames, bool no_surname, const Catalog& words) {
  if (letter != '0') {
    const std::string upper(1, AsciiUpper(letter));
    return PageWords(words.Translate("Surnames beginning with {letter}"), {{"letter", upper}});
  }
  // Only the '0' page reaches these lines. The flags say what IndexPages actually met while
  // filling it, so the heading does not promise a group that is not there.
  if (!no_surname) return PageWords(words.Translate("Other surnames"));
  if (!other_surnames) return PageWords(words.Translate("People without a surname"));
  return PageWords(words.Translate("Other surnames and people without a surname"));
}

void ModernWriter::LetterPage(char letter, const std::string& heading, const std::string& body) {
  const Catalog& words = options_.words;
  ModernPage page;
  page.file = PageModel::LetterFile(letter);
  page.title = heading;
  const std::string site = SiteTitle();
  if (letter == '0') {
    page.description = PageWords(
        words.Translate("Index of {site}: the people whose surnames begin with no letter of A "
                        "to Z, and those without a surname."),
        {{"site", site}});
  } else {
    const std::string upper(1, AsciiUpper(letter));
    page.description = PageWords(
        words.Translate("Index of {site}: the people whose surnames begin with {letter}."),
        {{"site", site}, {"letter", upper}});
  }
  Write(std::move(page), body);
}

long PeopleOnPage(const PageModel& m, char letter) {
  // The counts are indexed 'a' to 'z' as 0 to 25 and '0' as 26, so 'c' reads slot 2. The letter
  // must be lower case or '0', or the index falls outside the array.
  return m.letter_people()[letter == '0' ? 26 : static_cast<std::size_t>(letter - 'a')];
}

void ModernWriter::IndexPages() {
  // Without runs there is no first letter to start from, and the last call of page() would write a
  // page for nobody.
  if (model_.runs().empty()) return;
  char letter = model_.runs().front().letter;
  std::string body;
  bool other_surnames = false;
  bool no_surname = false;
  JumpRow jumps(PeopleOnPage(model_, letter) > kJumpAfter);
  // Captures by reference, so each call sees the current letter, body, flags and jump row. The
  // open group is closed first so that its end tag is part of body, and the row goes in front only
  // now because its targets were not known earlier.
  const auto page = [&] {
    jumps.CloseGroup(body);
    LetterPage(letter, LetterHeading(letter, other_surnames, no_surname, options_.words),
               jumps.Nav(letter, options_.words) + body);
  };
  for (const SurnameRun& run : model_.runs()) {
    // A change of letter ends the page, so the runs of one letter must stand next to each other.
    // If a letter came back later, its file would be written again over the first one.
    if (run.letter != letter) {
      page();
      body.clear();
      letter = run.letter;
      // Everything the page lambda reads is reset for the new letter, and only after the finished
      // page has been written.
      other_surnames = no_surname = false;
      jumps = JumpRow(PeopleOnPage(model_, letter) > kJumpAfter);
    }
    // An empty anchor marks the run of people without a surname. Its heading gets no id, as there
    // is no surname to link to.
    if (run.anchor.empty()) {
      no_surname = true;
      body += "<h2>" + PageWords(options_.words.Translate("No surname")) + "</h2>\n";
    } else {
      other_surnames = true;
      // The '0' page may hold both other surnames and people without one. Grouping only the latter
      // there keeps the targets of one JumpRow to a single kind, which given_ relies on.
      if (letter != '0') jumps.BeforeSurname(body, Sorted(run.first));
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
      // Called before the list item is begun, because it may close the list and start another.
      if (run.anchor.empty()) jumps.BeforePerson(body, p);
      body += "<li>";
      const std::string own_page = people_.PageOf(p);
      if (own_page.empty()) {
        AppendLink(body, model_, p);
      } else {
        // The name leads to the person's page, the second link to the family
        // group that the index has always led to.
        body += "<a href=\"";
        body += own_page;
        body += "\">";
        AppendName(body, p);
        body += "</a>";
        // The years are left out for somebody whose dates are hidden, though the link to the
        // person's page stays.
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
        body += "\">";
        // The name is placed in a span of the class kl-hidden, so the link's text in the HTML is
        // "family group of Smith, John" and differs from one person to the next instead of
        // repeating the same two words.
        std::string name;
        AppendName(name, p);
        body += PageWords(
            options_.words.Translate("family group{hidden_of}"),
            {{"hidden_of", "<span class=\"kl-hidden\">" +
                               PageWords(options_.words.Translate(" of {name}"), {{"name", name}}) +
                               "</span>"}});
        body += "</a>";
      }
      if (settings.DatesOnIndex_yn == 'Y') {
        const std::string_view birth = Str(p.birth_date);
        const std::string_view death = Str(p.death_date);
        if (!birth.empty() || !death.empty()) {
          body += " <span class=\"kl-dates\">(";
          if (!birth.empty()) {
            // Only the birth date gives way to the word for the living, and only when there is a
            // date to replace.
            if (model_.DatesHidden(p)) {
              body += Living(options_);
            } else {
              AppendWords(body, ShownDate(options_, birth));
            }
          }
          // The dash is written even if one date is missing, so a lone birth ends with it and a
          // lone death begins with it, which tells the two apart.
          body += " \xE2\x80\x93 ";  // en dash
          AppendWords(body, ShownDate(options_, death));
          body += ")</span>";
        }
      }
      body += "</li>\n";
    }
    body += "</ul>\n";
  }
  // The loop writes a page only when the next letter begins, so the last letter's page is still
  // waiting here.
  page();
}

void ModernWriter::SurnamePage() {
  const Catalog& words = options_.words;
  // Counted afresh in the loop below. The row for people without a surname is not included, since
  // it names no surname.
  ged.num_surnames = 0;
  std::string body;
  // Zero means that no run has been seen yet. It is not the character '0', which stands for the
  // page of other surnames.
  char letter = 0;
  // One table, one header; each letter a group of rows under its own.
  for (const SurnameRun& run : model_.runs()) {
    if (run.letter != letter) {
      // The first run opens the table and its header, and later letters close the previous group
      // of rows. The last group is closed after the loop together with the table.
      if (letter == 0) {
        body += "<table class=\"kl-surnames\">\n<thead>\n<tr><th scope=\"col\">" +
                PageWords(words.Translate("Surname")) + "</th><th scope=\"col\" class=\"kl-num\">" +
                PageWords(words.Translate("People")) + "</th></tr>\n</thead>\n";
      } else {
        body += "</tbody>\n";
      }
      letter = run.letter;
      body += "<tbody>\n<tr class=\"kl-letter\"><th scope=\"rowgroup\" colspan=\"2\">";
      body += letter == '0' ? PageWords(words.TranslateIn("letter", "Other"))
                            : std::string(1, AsciiUpper(letter));
      body += "</th></tr>\n";
    }
    body += "<tr><th scope=\"row\">";
    if (run.anchor.empty()) {
      // The file name is spelled out here and in MainPage, so both have to agree with what
      // PageModel::LetterFile gives for '0'.
      body += "<a href=\"idx0.htm\">" + PageWords(words.Translate("(none)")) + "</a>";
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
  if (letter != 0) body += "</tbody>\n</table>\n";
  if (model_.runs().empty()) {
    body += "<p>" + PageWords(words.Translate("There are no surnames.")) + "</p>\n";
  }
  Write(
      {"surname.htm", PageWords(words.Translate("Surname list")),
       PageWords(words.Translate("Every surname of {site} with the number of people who bear it."),
                 {{"site", SiteTitle()}})},
      body);
}

void ModernWriter::DataPages() {
  // One buffer serves all the files. Clearing it keeps its memory, so the later pages seldom need
  // to allocate.
  std::string page_bytes;
  for (long file = 0; file < model_.files(); ++file) {
    const long first = model_.FirstOfFile(file);
    // The file ends one entry before the next file begins, or at the last entry there is. If the
    // files start at 200 and 300 and there are 250 entries, last is min(250, 300) - 1 = 249. The
    // loop below includes it.
    const long last = std::min(model_.entries(), model_.FirstOfFile(file + 1)) - 1;
    const std::string names =
        NameSpan(DisplayName(HeadOf(first)), DisplayName(HeadOf(last)), options_.words);
    ModernPage page{PageModel::DataFile(file), names,
                    PageWords(options_.words.Translate(
                                  "Family group entries of {site}: {names}, with their births, "
                                  "deaths, parents, marriages and children."),
                              {{"site", SiteTitle()}, {"names", names}})};
    page_bytes.clear();
    // The head, the entries and the tail are appended to the same buffer, which saves building a
    // long body and copying it into the frame. Since this goes around Write, the file name has to
    // be added to pages_ by hand.
    AppendModernHead(page_bytes, page, options_);
    for (long e = first; e <= last; ++e) {
      LookAhead(e);
      AppendEntry(page_bytes, model_, people_, e, options_);
    }
    AppendModernTail(page_bytes, {}, options_.words);
    WriteSiteFile(dir_ / page.file, page_bytes);
    pages_.push_back(std::move(page.file));
    // The callback may be empty. Entries count from 0, so last + 1 is the number written so far.
    if (progress_) progress_(last + 1);
  }
}

std::string Plural(long n, const char* one, const char* many, const Catalog& words) {
  // The number is passed twice: as a value, from which the catalog picks the form, and as text for
  // {n}. It is converted to an unsigned type, so it must not be negative.
  const std::string count = std::to_string(n);
  return PageWords(words.TranslatePlural(one, many, static_cast<std::uint64_t>(n)), {{"n", count}});
}

const char* const kGedcomMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The run's date ("Thu Dec 24 23:03:08 2026") or the build's ("Dec 24
// 2026") in the language's words, the time kept; in English, or when it
// does not read as either, as given.
std::string ShownStamp(const ModernOptions& o, std::string_view stamp) {
  if (o.words.Language() == "en") return std::string(stamp);
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < stamp.size();) {
    const std::size_t end = std::min(stamp.find(' ', at), stamp.size());
    // Runs of spaces leave empty pieces, which are dropped. The C library's date text pads a day
    // of one digit with a second space, as in "Dec  4", and that must still count as five parts.
    if (end > at) parts.emplace_back(stamp.substr(at, end - at));
    at = end + 1;
  }
  // Five parts begin with the weekday, so the month is second; three parts begin with the month.
  // "Thu Dec 24 23:03:08 2026" becomes "24 DEC 2026" for the date parser, and its time, parts[3],
  // is added again after the translated date.
  const std::size_t month_at = parts.size() == 5 ? 1 : 0;
  if (parts.size() != 5 && parts.size() != 3) return std::string(stamp);
  const char* month = nullptr;
  for (const char* m : kGedcomMonths) {
    if (EqualsIgnoreAsciiCase(parts[month_at], m)) month = m;
  }
  // A stamp of the right length without a known month is not a date in either form, so it is
  // handed back unchanged.
  if (month == nullptr) return std::string(stamp);
  const std::string gedcom = parts[month_at + 1] + " " + month + " " + parts.back();
  std::string out = WriteDate(ParseGedcomDate(gedcom), o.date_words);
  if (parts.size() == 5) out += " " + parts[3];
  return out;
}

// What the site's people and families name, as the main page counts it: the
// places and the years of the dates the pages show.
struct SiteFigures {
  long places = 0;
  std::int64_t first_year = 0, last_year = 0;  // 0: no year
};

void AddYear(SiteFigures& f, std::int64_t year) {
  // Widens the range to take in the year. The first one sets both ends, and after 1850 a 1832
  // moves only first_year.
  if (f.first_year == 0 || year < f.first_year) f.first_year = year;
  if (f.last_year == 0 || year > f.last_year) f.last_year = year;
}

// The commonest dates ("12 JUN 1878", "ABT 1850", "BET 1850 AND 1860") read
// at a glance: words of Gregorian months, a few keywords, days before a
// month and years of three or four digits. False for anything else, which
// the full reader takes (calendars, dual years, eras, phrases, short years).
bool AddPlainYears(SiteFigures& f, std::string_view date) {
  // The twelve months must come first, in upper case: a position below kMonths is what marks a
  // word as a month, and the comparison raises only the letters of the date.
  static constexpr std::string_view kWords[] = {"JAN", "FEB", "MAR", "APR",  "MAY", "JUN", "JUL",
                                                "AUG", "SEP", "OCT", "NOV",  "DEC", "ABT", "BEF",
                                                "AFT", "BET", "AND", "FROM", "TO",  "CAL", "EST"};
  constexpr std::size_t kMonths = 12;
  // The years wait here until the whole date has been accepted. A false return thus leaves f
  // untouched, and the full reader can start over without a year half counted.
  std::int64_t years[2];
  int found = 0;
  bool day = false;  // a day waits for its month
  std::size_t at = 0;
  while (at < date.size()) {
    if (date[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < date.size() && date[end] != ' ') ++end;
    const std::string_view word = date.substr(at, end - at);
    at = end;
    if (IsAsciiDigit(static_cast<unsigned char>(word[0]))) {
      // Refuses a number right after a day, as in "12 1878", and a number with other characters in
      // it, as in the dual year "1878/79".
      if (day || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
      // One or two digits are taken for a day. A short year such as "85" therefore also ends up
      // here and fails at the end, as no month follows it.
      if (word.size() <= 2) {
        day = true;
        continue;
      }
      // Takes years of three or four digits and two of them at most, the size of the array. "BET
      // 1850 AND 1860" fills both places.
      if (word.size() > 4 || found == 2) return false;
      std::int64_t year = 0;
      for (const char c : word) year = year * 10 + (c - '0');
      years[found++] = year;
      continue;
    }
    std::size_t k = 0;
    while (k < std::size(kWords) &&
           !(word.size() == kWords[k].size() &&
             std::equal(word.begin(), word.end(), kWords[k].begin(),
                        [](char a, char b) { return AsciiUpper(a) == b; })))
      ++k;
    // Unknown words end the quick reading. After a day only a month will do, so "12 ABT" is
    // refused. The order of the words is not checked otherwise, since only the years are wanted.
    if (k == std::size(kWords) || (day && k >= kMonths)) return false;
    day = false;
  }
  // A day still waiting for its month, or a date without any year such as "JUN", is left to the
  // full reader.
  if (day || found == 0) return false;
  for (int k = 0; k < found; ++k) AddYear(f, years[k]);
  return true;
}

void AddYears(SiteFigures& f, std::string_view page_date) {
  if (page_date.empty() || AddPlainYears(f, page_date)) return;
  // The tables hold dates in page form, so the escapes are turned back into plain text before
  // parsing.
  const GedcomDate date = ParseGedcomDate(PlainFromHtml(page_date));
  // A range or period has two dates, and each may widen the span. A date without a year is
  // skipped, as are those of calendars other than the Gregorian and Julian, whose years count from
  // elsewhere.
  for (const CalendarDate* d : {&date.first, &date.second}) {
    if (d->year == 0 || (d->calendar != Calendar::kGregorian && d->calendar != Calendar::kJulian))
      continue;
    AddYear(f, d->AstronomicalYear());
  }
}

SiteFigures FiguresOf(const PageModel& m) {
  SiteFigures f;
  // Places are counted once for each different spelling. The set holds views into the tables' text
  // rather than copies, so the tables must not change while it is in use.
  std::unordered_set<std::string_view> places;
  const auto place = [&places](Text t) {
    const std::string_view v = Str(t);
    if (!v.empty()) places.insert(v);
  };
  places.reserve(1024);
  // In table order, which reads the records one after another.
  for (const Individual& p : ged.individual) {
    if (!Linkable(&p)) continue;
    if (p.birth_flag == 'Y') {
      place(m.BirthPlace(p));
      // Hidden dates are kept out of the span of years, where a single recent birth could show
      // through. The place is counted all the same.
      if (!m.DatesHidden(p)) AddYears(f, Str(p.birth_date));
    }
    if (p.deceased == 'Y') {
      place(m.DeathPlace(p));
      AddYears(f, Str(p.death_date));
    }
  }
  for (const Family& fam : ged.family) {
    // A family counts only if it has an entry on a data page; a negative file number means that it
    // has none.
    if (fam.valid != 'Y' || fam.married != 'Y' || m.AddressOf(fam).file < 0) continue;
    place(m.MarriagePlace(fam));
    if (!m.DatesHidden(HusbandOf(fam), WifeOf(fam))) AddYears(f, Str(fam.marriage_date));
  }
  f.places = static_cast<long>(places.size());
  return f;
}

std::string YearText(std::int64_t astronomical) {
  if (astronomical > 0) return std::to_string(astronomical);
  // Astronomical years have a year 0, which is 1 BC, so -43 is written as "44 BC".
  return std::to_string(1 - astronomical) + " BC";
}

// The header note's lines as page text: a blank line between paragraphs, a
// break within one.
void AppendNote(std::string& out, std::string_view note) {
  out += "<div class=\"kl-file-note\">\n<p>";
  // A blank line sets blank only once there is text before it, and the new paragraph opens only
  // when another line of text follows. Blank lines at either end of the note therefore add no
  // empty paragraphs. "A", "B", an empty line and "C" give A and B joined by a break, then C in a
  // paragraph of its own.
  bool blank = false;
  bool text = false;
  // The end is included so that a note ending in a line break yields one last empty line, which is
  // skipped as blank. After the last line from is size() + 1, which stops the loop.
  for (std::size_t from = 0; from <= note.size();) {
    std::size_t to = note.find('\n', from);
    if (to == std::string_view::npos) to = note.size();
    const std::string_view line = note.substr(from, to - from);
    from = to + 1;
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      blank = text;
      continue;
    }
    if (blank) {
      out += "</p>\n<p>";
    } else if (text) {
      out += "<br>\n";
    }
    AppendUtf8Html(out, line);
    blank = false;
    text = true;
  }
  out += "</p>\n</div>\n";
}

void ModernWriter::MainPage() {
  const Catalog& words = options_.words;
  // The line break at the end has to go before ShownStamp, which splits at spaces only and would
  // otherwise keep it attached to the year.
  std::string date = settings.datestring;
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
  date = ShownStamp(options_, date);

  const std::string counts =
      PageWords(words.Translate("{individuals} and {families} representing {surnames}"),
                {{"individuals", Plural(ged.SortCtr, "{n} individual", "{n} individuals", words)},
                 {"families", Plural(ged.NumFamily, "{n} family", "{n} families", words)},
                 {"surnames", Plural(ged.num_surnames, "{n} surname", "{n} surnames", words)}});
  std::string body;
  if (!ged.file.header_note.empty()) AppendNote(body, ged.file.header_note);
  if (!ged.file.submitter.empty()) {
    std::string submitter;
    AppendUtf8Html(submitter, ged.file.submitter);
    body += "<p class=\"kl-submitter\">" +
            PageWords(words.Translate("Submitted by {name}."), {{"name", submitter}}) + "</p>\n";
  }
  const SiteFigures figures = FiguresOf(model_);
  // Stays empty when no year is known. Otherwise it begins with its own comma, because {span}
  // stands directly after {sources} in the sentence below.
  std::string span;
  if (figures.first_year != 0) {
    if (figures.first_year == figures.last_year) {
      span = PageWords(words.Translate(", in the year {year}"),
                       {{"year", YearText(figures.first_year)}});
    } else {
      span = PageWords(
          words.Translate(", from the year {first} to {last}"),
          {{"first", YearText(figures.first_year)}, {"last", YearText(figures.last_year)}});
    }
  }
  body += "<p class=\"kl-counts\">" +
          PageWords(words.Translate("There are {counts} in this database, with {places} and "
                                    "{sources}{span}."),
                    {{"counts", counts},
                     {"places", Plural(figures.places, "{n} place", "{n} places", words)},
                     {"sources", Plural(ged.file.sources, "{n} source", "{n} sources", words)},
                     {"span", span}}) +
          "</p>\n";
  body += "<p>" +
          PageWords(words.Translate("These pages were produced on {date}."), {{"date", date}}) +
          "</p>\n";
  const std::string surname_list =
      "<a href=\"surname.htm\">" + PageWords(words.TranslateIn("link", "surname list")) + "</a>";
  body += "<h2>" + PageWords(words.Translate("Index")) + "</h2>\n<p>" +
          PageWords(words.Translate("Everybody is listed under the first letter of the surname: "
                                    "choose a letter at the top of the page, or find a surname "
                                    "in the {surname_list}."),
                    {{"surname_list", surname_list}});
  // Slot 26 is the '0' page, so the sentence and its link appear only when that letter is in use.
  if (ged.alpha_usage[26] != 0) {
    const std::string other =
        "<a href=\"idx0.htm\">" + PageWords(words.TranslateIn("letter", "Other")) + "</a>";
    body += " " + PageWords(words.Translate("People without a surname are listed under {other} by "
                                            "their given names, with the surnames that begin "
                                            "with no letter of A to Z."),
                            {{"other", other}});
  }
  body += "</p>\n";

  std::string owner;
  // Puts the break before each line but the first, so any of the fields may be missing without
  // leaving a stray break. If all are missing, owner stays empty and the whole section is dropped.
  const auto line = [&owner](const std::string& text) {
    if (!owner.empty()) owner += "<br>\n";
    owner += text;
  };
  if (!settings.UserName.empty()) line(PageText(settings.UserName));
  for (const std::string& address : settings.UserAddress) {
    if (!address.empty()) line(PageText(address));
  }
  if (!settings.UserPhone.empty()) line(PageText(settings.UserPhone));
  if (!settings.UserEMail.empty()) {
    const std::string email = PageText(settings.UserEMail);
    line("<a href=\"mailto:" + email + "\">" + email + "</a>");
  }
  if (!settings.UserHomepage.empty()) {
    const std::string homepage = PageText(settings.UserHomepage);
    line("<a href=\"" + homepage + "\">" + homepage + "</a>");
  }
  if (!owner.empty()) {
    body += "<h2>" + PageWords(words.Translate("Database owner contact information")) +
            "</h2>\n<address class=\"kl-owner\">\n" + owner + "\n</address>\n";
  }

  ModernFrameParts parts;
  parts.letter_people = &model_.letter_people();
  Write({settings.IndexFileName + ".htm", SiteTitle(),
         PageWords(words.Translate("{site}: a genealogy of {counts}, with an index by surname."),
                   {{"site", SiteTitle()}, {"counts", counts}})},
        body, parts);
}

void ModernWriter::Sitemap() {
  // A sitemap needs absolute addresses, so without a base URL none can be written, and a site that
  // asks not to be indexed gets none either. In both cases robots.txt is left out too.
  if (options_.base_url.empty() || options_.noindex) return;
  std::vector<std::string> files = pages_;
  if (options_.search) files.emplace_back("search.htm");
  // The people's pages are named as they are needed: a million addresses
  // held at once would cost more than all the tables. A person whose dates
  // are hidden is left out.
  std::vector<std::uint32_t> people;
  // Keeps only a 32-bit position for each person; file_at asks for the page name again when the
  // address is written.
  for (long i = 0; i < ged.NumIndivid; ++i) {
    const Individual& p = ged.individual[static_cast<std::size_t>(i)];
    if (p.valid != 0 && !model_.DatesHidden(p) && !people_.PageOf(p).empty()) {
      people.push_back(static_cast<std::uint32_t>(i));
    }
  }
  const std::size_t total = files.size() + people.size();
  // Makes one numbered sequence of the two lists: with 40 files, k = 39 is the last file and k =
  // 40 is the first person.
  const auto file_at = [&](std::size_t k) {
    return k < files.size() ? files[k] : people_.PageOf(people[k - files.size()]);
  };
  std::string base;
  AppendUtf8Html(base, options_.base_url);
  // Covers from up to but not including to, so neighbouring parts neither overlap nor leave a gap.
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
    // For 120000 addresses this writes sitemap1.xml to sitemap3.xml with 50000, 50000 and 20000 of
    // them; the min keeps the last part within total.
    for (std::size_t from = 0, part = 1; from < total; from += kSitemapLimit, ++part) {
      const std::string name = Format("sitemap%lu.xml", static_cast<unsigned long>(part));
      WriteSiteFile(dir_ / name, urlset(from, std::min(total, from + kSitemapLimit)));
      index += "<sitemap><loc>" + base + name + "</loc></sitemap>\n";
    }
    index += "</sitemapindex>\n";
    WriteSiteFile(dir_ / "sitemap.xml", index);
  }
  // The empty Disallow leaves the whole site open to crawlers. The base URL ends with '/', so the
  // file name can follow it directly.
  WriteSiteFile(dir_ / "robots.txt",
                "User-agent: *\nDisallow:\n\nSitemap: " + options_.base_url + "sitemap.xml\n");
}

// Turns an sRGB channel of 0 to 255 into linear light from 0 to 1, as the WCAG definition of
// relative luminance requires. Near black the curve is a straight line.
double Channel(unsigned v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  // A character that is no hex digit counts as 0 instead of failing.
  return 0;
}

double Luminance(std::string_view rgb) {
  // Expects six hex digits without '#'. Text of another length is treated as black. The weights
  // below add up to 1, so white gives 1.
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
      // A sequence cut off at the end of the text is shortened to the bytes that are there, so the
      // loop below does not read past the end.
      if (i + len > text.size()) len = text.size() - i;
      c = b & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
      for (std::size_t k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += len;
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
      // The space ends the escape and is not part of the string in CSS. Without it a following hex
      // digit would be read as part of the code: "é" and then "a" has to be "\e9 a".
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
  // The lighter colour goes on top, so the order of the arguments does not matter. Black and white
  // give 1.05 / 0.05 = 21, and equal colours give 1.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void WarnLowContrast(Warnings& warnings) {
  const auto check = [&warnings](const char* what, const std::string& fore) {
    const double ratio = ContrastRatio(fore, settings.Colors_background);
    // Exactly 4.5 is enough. A lower ratio only gives a warning, and the colours are used as
    // given.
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

std::string ModernStylesheet(const ModernOptions& options, std::string_view background) {
  std::string css(Asset("kinloom.css"));
  css += Asset("person.css");
  const bool image = !background.empty();
  // With neither colours nor an image the shipped rules are returned alone. Otherwise the site's
  // own block is put at the end, because of equal CSS rules the later one wins.
  if (!options.colors_given && !image) return css;
  css += "\n/* This site's own ";
  css += options.colors_given && image ? "colours and background"
         : options.colors_given        ? "colours"
                                       : "background";
  css += ". */\n:root {\n";
  if (options.colors_given) {
    const std::string& bg = settings.Colors_background;
    const std::string& text = settings.Colors_text;
    // Tells the browser which way to draw its own parts, such as scroll bars and form fields.
    // Black has luminance 0 and gives a dark scheme, while the middle grey 808080 is about 0.22
    // and already gives a light one.
    css += Luminance(bg) < 0.18 ? "  color-scheme: dark;\n" : "  color-scheme: light;\n";
    css += "  --kl-bg: #" + bg + ";\n";
    css += "  --kl-text: #" + text + ";\n";
    css += "  --kl-link: #" + settings.Colors_link + ";\n";
    css += "  --kl-vlink: #" + settings.Colors_vlink + ";\n";
    // The settings offer four colours, so the other variables borrow from them. Muted text in the
    // text colour also keeps the contrast that WarnLowContrast measured for it.
    css += "  --kl-muted: #" + text + ";\n";
    css += "  --kl-band: #" + bg + ";\n";
    css += "  --kl-rule: #" + text + ";\n";
    css += "  --kl-focus: #" + text + ";\n";
  }
  if (image) {
    css += "  --kl-image: url(";
    // Quoted and escaped, so that a quote or a bracket in the image's name cannot end the url()
    // early.
    AppendCssString(css, background);
    css += ");\n";
  }
  css += "}\n";
  return css;
}

void ModernWriter::RecordPages(const RunRecords& records, const MediaPublisher* media,
                               Warnings& warnings) {
  // The type is written with its namespace because inside this class the plain name RecordPages
  // means the method.
  const kinloom::RecordPages written =
      WritePersonPages(dir_, model_, people_, records, options_, warnings, media);
  // Only the source pages join pages_. The people's pages are left to Sitemap, which finds them
  // through the directory and skips those whose dates are hidden.
  pages_.insert(pages_.end(), written.sources.begin(), written.sources.end());
}

void ProduceModernSite(const PageModel& model, const ModernOptions& options, Warnings& warnings,
                       const BuildStamp& /*build*/, const EntriesWritten& progress,
                       const RecordSite& records) {
  if (options.colors_given) WarnLowContrast(warnings);
  // The writer keeps a reference, so there must be a directory even when the caller gives none.
  // Being static, this empty one outlives the writer.
  static const PersonDirectory kNobody;
  ModernWriter writer(model, options, progress,
                      records.people != nullptr ? *records.people : kNobody);
  const fs::path dir_of_pages = settings.OutputDir;
  writer.IndexPages();
  writer.SurnamePage();
  writer.DataPages();
  // The pages of people need both the directory and the records; with only one of them this step
  // is skipped.
  if (records.people != nullptr && records.records != nullptr) {
    writer.RecordPages(*records.records, records.media, warnings);
  }
  writer.MainPage();
  // PlaceBackground runs first, and the stylesheet names the image by what it returns, not by the
  // option as it was given.
  writer.Stylesheet(PlaceBackground(options.background, options.site, dir_of_pages, warnings));
  writer.Sitemap();
}

}  // namespace kinloom
