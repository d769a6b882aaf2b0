/*
 * Turns a person's or a source's record into the title, description and body of its page.
 * PersonPageContent and SourcePageContent each make one PageWriter, and the section functions
 * append to its string; text from the records is escaped on the way in, while markup is added as
 * it is. Other people, families, sources, repositories and media come through the callbacks in
 * PersonLinks, which may be unset. Cites numbers the citations as the sections are written, so
 * Footnotes has to run after the last of them. With shown false a person's page keeps names,
 * relatives and tree, without facts, notes, citations or media.
 */
#include "theme/person_page.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "dates/calendars.h"
#include "dates/day_range.h"
#include "i18n/placeholders.h"
#include "places/place_text.h"
#include "records/note_text.h"
#include "text/controls.h"
#include "text/escape.h"
#include "theme/media_html.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// Escaped, and without the control characters that no page may hold (line
// breaks are turned into markup before text gets here).
void Esc(std::string& out, std::string_view text) {
  // Text without controls is escaped straight into out, which saves the copy that DropControls
  // makes.
  if (!HasControls(text)) {
    AppendUtf8Html(out, text);
    return;
  }
  // DropControls asks for a counter; the number is not used here.
  long dropped = 0;
  AppendUtf8Html(out, DropControls(text, &dropped));
}

// For the title and description, which go into the page's fields and not through a PageWriter.
std::string Escaped(std::string_view text) {
  std::string out;
  Esc(out, text);
  return out;
}

// A language tag a page may carry as its lang attribute ("en", "zh-Hans");
// 5.5.1's language names ("English") are not, and are left out.
bool IsLanguageTag(std::string_view s) {
  // subtag counts the characters since the last hyphen. The loop runs one step past the end, so
  // the last subtag is checked by the same branch as the others; an empty string or a trailing
  // hyphen ("en-") fails there with a count of 0.
  std::size_t subtag = 0;
  bool first = true;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '-') {
      // The first subtag has 2 or 3 letters, later ones 1 to 8 characters: "zh-Hans" counts 2 and
      // 4 and passes, "English" counts 7 in first place and fails.
      if (subtag == 0 || subtag > 8 || (first && (subtag < 2 || subtag > 3))) return false;
      subtag = 0;
      first = false;
      continue;
    }
    const char c = s[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Digits may stand after the first hyphen alone, so "es-419" passes; an underscore as in
    // "en_US" fails.
    if (!letter && !(c >= '0' && c <= '9' && !first)) return false;
    ++subtag;
  }
  return true;
}

// A text of several lines as one, for a title or a link.
std::string OneLine(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// An empty line counts as blank too, which is how NoteText finds the end of a paragraph.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// A year as the life years write it: "1638", "44 BC".
std::string YearText(std::int64_t astronomical) {
  // Astronomical years have a year 0, which is 1 BC, so the years before it are off by one: -43
  // gives 1 + 43, "44 BC".
  if (astronomical > 0) return std::to_string(astronomical);
  return std::to_string(1 - astronomical) + " BC";
}

// The year of a date whose days lie within one year; empty otherwise, as
// "before 1700" names no year of its own.
std::string DateYear(std::string_view value, std::string_view phrase) {
  if (value.empty()) return {};
  const std::optional<DayRange> days = StatedDays(ParseGedcomDate(value, phrase));
  // Both ends must be known; a date open on one side gives no year.
  if (!days || !days->first || !days->last) return {};
  const std::int64_t first = GregorianFromDayNumber(*days->first).year;
  const std::int64_t last = GregorianFromDayNumber(*days->last).year;
  // The comparison is made on Gregorian years after conversion, so a span that crosses a New Year
  // of that calendar gives none, however short it is.
  if (first != last) return {};
  return YearText(first);
}

// The first fact of the person with one of tags that has a year.
std::string FirstYear(const PersonRecord& p, std::initializer_list<std::string_view> tags) {
  // The tags are in order of preference: the outer loop goes over them, so a birth with a year
  // wins over a christening that stands earlier in the record, and the christening is used when no
  // birth has a year.
  for (std::string_view tag : tags) {
    for (const Fact& f : p.facts) {
      // Facts of a spouse family and facts stated not to have happened say nothing about this
      // person's own years.
      if (!f.family.empty() || f.negated || f.tag != tag) continue;
      std::string year = DateYear(f.date, f.date_phrase);
      if (!year.empty()) return year;
    }
  }
  return {};
}

// The days of the first birth that is closed at both ends, for the ages in OneFact. Unlike
// FirstYear this accepts a span over several years, and no other event stands in for a birth.
std::optional<DayRange> BirthDays(const PersonRecord& p) {
  for (const Fact& f : p.facts) {
    if (!f.family.empty() || f.negated || f.tag != "BIRT" || f.date.empty()) continue;
    std::optional<DayRange> days = StatedDays(ParseGedcomDate(f.date, f.date_phrase));
    if (days && days->first && days->last) return days;
  }
  return std::nullopt;
}

// A GEDCOM AGE value in words: "76y 3m" is "76 years 3 months", "> 60y" is
// "more than 60 years"; anything else as written.
std::string AgeWords(std::string_view age, const Catalog& c) {
  // Stays empty unless the value starts with '<' or '>'; then it holds the message that the
  // finished words are set into.
  std::string_view bound;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < age.size() && age[i] == ' ') ++i;
  };
  skip();
  if (i < age.size() && (age[i] == '<' || age[i] == '>')) {
    bound = age[i] == '<' ? c.TranslateIn("age", "less than {age}")
                          : c.TranslateIn("age", "more than {age}");
    ++i;
    skip();
  }
  // Puts the words into the "less than" or "more than" message if there was a sign, and leaves
  // them alone if not.
  const auto bounded = [&bound](std::string_view words) {
    return bound.empty() ? std::string(words) : FillPlaceholders(bound, {{"age", words}});
  };
  const std::string_view rest = age.substr(i);
  // The three keywords must be the whole rest of the value, in all capitals or all small letters;
  // other spellings fall to the loop below and come back as written.
  if (rest == "CHILD" || rest == "child") return bounded(c.TranslateIn("age", "a child"));
  if (rest == "INFANT" || rest == "infant") return bounded(c.TranslateIn("age", "an infant"));
  if (rest == "STILLBORN" || rest == "stillborn") return bounded(c.TranslateIn("age", "stillborn"));
  std::string out;
  bool any = false;
  while (i < age.size()) {
    // Each turn reads one number and the unit letter right after it. For "76y 3m" the first turn
    // takes 76 and 'y' and skips the blank, the second takes 3 and 'm', which gives "76 years 3
    // months".
    std::size_t digits = i;
    while (digits < age.size() && age[digits] >= '0' && age[digits] <= '9') ++digits;
    // No digit, no unit after the digits, or more than six digits: the value is returned whole,
    // sign included. The limit of six also keeps std::stoul from throwing on a number out of
    // range.
    if (digits == i || digits == age.size() || digits - i > 6) return std::string(age);
    const std::string_view number = age.substr(i, digits - i);
    const std::uint64_t n = static_cast<std::uint64_t>(std::stoul(std::string(number)));
    const char unit = age[digits];
    const std::string_view word =
        unit == 'y'   ? c.TranslatePluralIn("age", "{n} year", "{n} years", n)
        : unit == 'm' ? c.TranslatePluralIn("age", "{n} month", "{n} months", n)
        : unit == 'w' ? c.TranslatePluralIn("age", "{n} week", "{n} weeks", n)
        : unit == 'd' ? c.TranslatePluralIn("age", "{n} day", "{n} days", n)
                      : std::string_view();
    // An unknown unit, a blank between number and unit among them, drops the words built so far in
    // favour of the value as written.
    if (word.empty()) return std::string(age);
    if (any) out += ' ';
    // The digits are shown as the file has them, while n picks the plural form: "03m" keeps its
    // zero and counts as 3.
    out += FillPlaceholders(word, {{"n", number}});
    any = true;
    i = digits + 1;
    skip();
  }
  // Nothing was read if the value was empty, blank, or a sign alone.
  return any ? bounded(out) : std::string(age);
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes of UTF-8 letters outside ASCII are not counted, so an address right after such a letter is
// still found.
bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// start counts from the beginning of the whole text, not from the position where the search began,
// so Linkified can cut its line with it directly.
struct WebAddress {
  std::size_t start = 0;
  std::size_t length = 0;  // 0: none
};

// The first http or https address in text from position from: it starts
// after no letter or digit, has a host, and ends before a blank, a character
// that no address holds unescaped, a stray '%', or the punctuation that
// closes a sentence.
WebAddress FindWebAddress(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find("http", from); at != std::string_view::npos;
       at = text.find("http", at + 4)) {
    // An "http" inside a longer word is passed over, and the search goes on behind it.
    if (at > 0 && IsAsciiAlnum(text[at - 1])) continue;
    const std::string_view rest = text.substr(at);
    // The comparison is exact, so a scheme in capital letters is not found. The value is the
    // length of the scheme, the place where the host begins.
    const std::size_t scheme = rest.substr(0, 8) == "https://"  ? 8
                               : rest.substr(0, 7) == "http://" ? 7
                                                                : 0;
    // The host has to begin with an ASCII letter or digit. The trimming below relies on this: that
    // character is none of the punctuation it removes, so end stays greater than scheme.
    if (scheme == 0 || rest.size() <= scheme || !IsAsciiAlnum(rest[scheme])) continue;
    std::size_t end = scheme;
    while (end < rest.size()) {
      const char c = rest[end];
      // Without the cast, bytes of UTF-8 characters could be negative where char is signed, count
      // as blanks and cut the address short.
      if (static_cast<unsigned char>(c) <= ' ' ||
          std::string_view("\"'<>\\^`{|}").find(c) != std::string_view::npos)
        break;
      // A '%' belongs to the address when two hexadecimal digits follow; otherwise the address
      // ends before it. The test on end + 2 comes first, to keep both reads inside the text.
      if (c == '%' && (end + 2 >= rest.size() || !IsHex(rest[end + 1]) || !IsHex(rest[end + 2])))
        break;
      ++end;
    }
    // A closing parenthesis ends the address unless the address opened it.
    while (true) {
      // Takes closing characters off one at a time, so mixed ones go as well. An address ending in
      // "x)." loses the full stop, then the parenthesis, as it has one closing and none open; one
      // ending in "x_(y)" has one of each and keeps it.
      const char last = rest[end - 1];
      if (last == ')') {
        const std::string_view url = rest.substr(0, end);
        if (std::count(url.begin(), url.end(), '(') >= std::count(url.begin(), url.end(), ')'))
          break;
      } else if (std::string_view(".,;:!?]").find(last) == std::string_view::npos) {
        break;
      }
      --end;
    }
    return {at, end};
  }
  return {};
}

// Collects the body of one page and the citations met on the way. It holds references to links,
// words and catalog and pointers to citations, so these and the records must outlive it, and the
// citation vectors must not be changed before Footnotes has run.
class PageWriter {
 public:
  PageWriter(const PersonLinks& links, const DateWords& words, const Catalog& catalog)
      : links_(links), words_(words), catalog_(catalog) {}

  // Callers append markup here directly, unescaped; text from a record goes through Text or a
  // method that uses it. The reference also lets a caller swap the buffer to catch a fragment by
  // itself.
  std::string& out() { return out_; }
  const Catalog& catalog() const { return catalog_; }
  std::string_view T(std::string_view msgid) const { return catalog_.Translate(msgid); }
  std::string_view T(std::string_view context, std::string_view msgid) const {
    return catalog_.TranslateIn(context, msgid);
  }
  // An escaped message, each {name} filled with page-form HTML.
  void Words(std::string_view message, std::initializer_list<PlaceholderValue> html) {
    // The message is escaped before it is filled. The other way round, the markup in the values
    // would be escaped too and show up as text, so the values must come in already escaped.
    std::string escaped;
    Esc(escaped, message);
    out_ += FillPlaceholders(escaped, html);
  }

  void Text(std::string_view s) { Esc(out_, s); }

  // Writes the opening tag alone, with the site's root before the address; the caller adds the
  // link's text and the closing tag.
  void Href(std::string_view address) {
    out_ += "<a href=\"";
    Esc(out_, links_.root);
    Esc(out_, address);
    out_ += "\">";
  }

  // A person's name linked to their page, with their years where shown.
  void Person(std::string_view xref) {
    // A missing callback and an identifier without a record come out the same, as "unknown
    // person", so a list keeps its entry for them.
    std::optional<LinkedPerson> p = links_.person ? links_.person(xref) : std::nullopt;
    if (!p) {
      out_ += "<span class=\"kl-unknown\">";
      Text(T("unknown person"));
      out_ += "</span>";
      return;
    }
    PersonLine(*p);
  }

  // Also called directly by the source page, whose lists hold people already looked up. Without an
  // address the name stands as plain text; the years need both shown and a value.
  void PersonLine(const LinkedPerson& p) {
    const std::string_view name = p.name.empty() ? T("unnamed") : std::string_view(p.name);
    if (!p.address.empty()) {
      Href(p.address);
      Text(name);
      out_ += "</a>";
    } else {
      Text(name);
    }
    if (p.shown && !p.years.empty()) {
      out_ += " <span class=\"kl-years\">(";
      Text(p.years);
      out_ += ")</span>";
    }
  }

  // An empty identifier, an unset callback and an unknown record all give nullopt, so callers have
  // one case to test.
  std::optional<LinkedPerson> Linked(std::string_view xref) const {
    if (xref.empty() || !links_.person) return std::nullopt;
    return links_.person(xref);
  }
  std::optional<LinkedFamily> Family(std::string_view xref) const {
    if (xref.empty() || !links_.family) return std::nullopt;
    return links_.family(xref);
  }

  // counted: false for a date the page shows a second time.
  void Date(std::string_view value, std::string_view phrase, bool counted = true) {
    if (value.empty() && phrase.empty()) return;
    const GedcomDate date = ParseGedcomDate(value, phrase);
    // Passes a date that could not be read fully to the unread_date callback, if one is set; an
    // empty date is no problem to report. The text is written in either case.
    if (counted && links_.unread_date && date.problem != DateProblem::kNone &&
        date.problem != DateProblem::kEmpty) {
      links_.unread_date(date.problem);
    }
    out_ += "<span class=\"kl-date\">";
    Text(WriteDate(date, words_));
    out_ += "</span>";
  }

  // The place cleaned, linked to the map where coordinates are given.
  void Place(std::string_view place, std::string_view latitude, std::string_view longitude) {
    // Coordinates count as a pair: one that is missing or unreadable makes the other useless. With
    // a pair and no place name the link's text is the word "map"; with neither nothing is written,
    // a rule that ShowsPlace repeats for callers.
    const std::string clean = CleanPlace(place);
    const std::optional<double> lat = ParseLatitude(latitude);
    const std::optional<double> lon = ParseLongitude(longitude);
    if (clean.empty() && !(lat && lon)) return;
    out_ += "<span class=\"kl-place\">";
    if (lat && lon) {
      out_ += "<a class=\"kl-map\" href=\"";
      Text(MapAddress(*lat, *lon));
      out_ += "\">";
      Text(clean.empty() ? T("map") : std::string_view(clean));
      out_ += "</a>";
    } else {
      Text(clean);
    }
    out_ += "</span>";
  }

  // Text with its line breaks and paragraphs, http and https addresses as
  // links.
  void NoteText(std::string_view text) {
    // open tells whether a paragraph is unfinished. A blank line closes it, the next line with
    // text starts another, and lines in between are joined by breaks: "a", "b", blank, "c" gives
    // one paragraph with a and b, then one with c.
    std::size_t at = 0;
    bool open = false;
    // at may equal the size, which handles empty text or a last line break as one more blank line;
    // the step to end + 1 then ends the loop.
    while (at <= text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(at, end - at);
      if (IsBlank(line)) {
        if (open) out_ += "</p>";
        open = false;
      } else {
        out_ += open ? "<br>" : "<p>";
        open = true;
        Linkified(line);
      }
      at = end + 1;
    }
    if (open) out_ += "</p>";
  }

  // Alternates between plain text and addresses: writes what lies before the next address, then
  // the address as link and text, then goes on behind it. What remains after the last address is
  // written at the end, and may be empty.
  void Linkified(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size()) {
      const WebAddress url = FindWebAddress(line, at);
      if (url.length == 0) break;
      Text(line.substr(at, url.start - at));
      const std::string_view address = line.substr(url.start, url.length);
      out_ += "<a href=\"";
      Text(address);
      out_ += "\">";
      Text(address);
      out_ += "</a>";
      at = url.start + url.length;
    }
    Text(line.substr(at));
  }

  void Notes(const std::vector<RecordNote>& notes) {
    for (const RecordNote& n : notes) {
      // Skipped before the opening tag, so that no empty box is left on the page.
      if (n.missing || n.text.empty()) continue;
      out_ += "<div class=\"kl-note\"";
      if (IsLanguageTag(n.lang)) {
        out_ += " lang=\"";
        Text(n.lang);
        out_ += '"';
      }
      out_ += '>';
      // Notes in HTML go through PlainNoteText first. In both cases NoteText escapes what it gets,
      // so tags in a note do not act as markup on the page.
      NoteText(n.html ? PlainNoteText(n.text) : n.text);
      out_ += "</div>";
    }
  }

  // Footnote marks of the citations; their texts come at the end of the page.
  void Cites(const std::vector<Citation>& citations) {
    // Numbers run from 1 in the order of the calls; the size after push_back is the number. A
    // citation passed twice gets two numbers. The pointer refers to the record's own vector, so a
    // temporary vector must not be passed here.
    for (const Citation& c : citations) {
      cited_.push_back(&c);
      const std::string n = std::to_string(cited_.size());
      out_ += "<sup class=\"kl-ref\"><a href=\"#kl-cite-" + n + "\" id=\"kl-ref-" + n + "\">" + n +
              "</a></sup>";
    }
  }

  // Writes the list that the marks from Cites point to. It reads cited_ as it stands, so a mark
  // made after this call would have no entry.
  void Footnotes() {
    if (cited_.empty()) return;
    out_ +=
        "<section class=\"kl-sources\" aria-labelledby=\"kl-h-sources\">"
        "<h2 id=\"kl-h-sources\">";
    Text(T("Sources"));
    out_ += "</h2><ol>";
    for (std::size_t i = 0; i < cited_.size(); ++i) {
      const Citation& c = *cited_[i];
      // The same number as in Cites, so kl-ref-3 and kl-cite-3 link to each other.
      const std::string n = std::to_string(i + 1);
      out_ += "<li id=\"kl-cite-" + n + "\">";
      if (c.pointer) {
        // Three outcomes follow: a source with a page is linked, one without a page is named by
        // its title, and one that cannot be looked up is called unknown.
        std::optional<LinkedSource> s =
            links_.source && !c.source.empty() ? links_.source(c.source) : std::nullopt;
        if (s && !s->address.empty()) {
          out_ += "<cite>";
          Href(s->address);
          Text(s->title.empty() ? std::string(T("untitled source")) : OneLine(s->title));
          out_ += "</a></cite>";
        } else if (s) {
          out_ += "<cite>";
          Text(s->title.empty() ? std::string(T("untitled source")) : OneLine(s->title));
          out_ += "</cite>";
        } else {
          out_ += "<span class=\"kl-unknown\">";
          Text(T("unknown source"));
          out_ += "</span>";
        }
      } else {
        out_ += "<span class=\"kl-source-text\">";
        // A citation that points to no source record carries its description as text, so it is
        // written here in place of a title.
        NoteLine(c.text);
        out_ += "</span>";
      }
      if (!c.page.empty()) {
        out_ += ", ";
        Text(c.page);
      }
      const std::string_view quality = QualityWords(c.quality);
      if (!quality.empty()) {
        out_ += " <span class=\"kl-quality\">(";
        Text(T("quality", quality));
        out_ += ")</span>";
      }
      if (!c.event.empty()) {
        std::string event, role;
        // The event's tag as its label where the words are not English.
        const FactLabel* label =
            catalog_.Language() == "en" ? nullptr : FindFactLabel(c.event, false);
        if (label == nullptr && catalog_.Language() != "en") label = FindFactLabel(c.event, true);
        // In English the event stands as the citation has it. In other languages the label is
        // looked for among a person's facts, then a family's, and without a label the tag is kept.
        Esc(event, label != nullptr ? T("fact", label->label) : std::string_view(c.event));
        Esc(role, c.role);
        Words(c.role.empty() ? T(", for the event {event}")
                             : T(", for the event {event} (role: {role})"),
              {{"event", event}, {"role", role}});
      }
      if (!c.data_date.empty()) {
        std::string date;
        // Date can write to out_ alone, so the page so far is set aside: after this swap out_ is
        // empty and takes the date, and the second swap brings the page back and leaves the
        // fragment in date. Both swaps must run, with no return between them, or the page text is
        // lost. Other functions here use the same pattern.
        std::swap(date, out_);
        Date(c.data_date, {});
        std::swap(date, out_);
        Words(T(" recorded {date}"), {{"date", date}});
      }
      for (const std::string& t : c.data_texts) {
        out_ += "<blockquote class=\"kl-source-quote\">";
        NoteText(t);
        out_ += "</blockquote>";
      }
      Notes(c.notes);
      if (links_.media && !c.media.empty())
        out_ += MediaListHtml(links_.media(c.media), links_.root);
      out_ += " <a class=\"kl-back\" href=\"#kl-ref-" + n + "\" aria-label=\"";
      Text(T("back to the text"));
      out_ += "\">↩</a>";
      out_ += "</li>";
    }
    out_ += "</ol></section>";
  }

  // One-line text: line breaks as <br>.
  void NoteLine(std::string_view text) {
    // For places such as a list item or a span, where the paragraphs that NoteText writes do not
    // fit. Blank lines are not treated apart: two line breaks in a row give two breaks.
    std::size_t at = 0;
    while (true) {
      const std::size_t end = text.find('\n', at);
      Linkified(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
      if (end == std::string_view::npos) break;
      out_ += "<br>";
      at = end + 1;
    }
  }

  // Opens a section and its heading; the caller closes it. id becomes part of an element's id, so
  // it may occur once a page, and "sources" is taken by Footnotes. id and cls are written
  // unescaped and must be fixed words, while the heading is escaped.
  void SectionStart(std::string_view id, std::string_view heading, std::string_view cls) {
    out_ += "<section class=\"";
    out_ += cls;
    out_ += "\" aria-labelledby=\"kl-h-";
    out_ += id;
    out_ += "\"><h2 id=\"kl-h-";
    out_ += id;
    out_ += "\">";
    Text(heading);
    out_ += "</h2>";
  }

 private:
  const PersonLinks& links_;
  const DateWords& words_;
  const Catalog& catalog_;
  std::string out_;
  // Not owned; the citation with the number n is at position n - 1.
  std::vector<const Citation*> cited_;
};

// A form that is none of the three comes back as it was given.
std::string_view VariantWords(std::string_view form, const Catalog& c) {
  if (form == "ROMN") return c.TranslateIn("name form", "romanised");
  if (form == "FONE") return c.TranslateIn("name form", "phonetic");
  if (form == "TRAN") return c.TranslateIn("name form", "translation");
  return form;
}

void NameParts(PageWriter& w, const NamePieces& p) {
  const std::pair<std::string_view, const std::string*> parts[] = {
      {"prefix", &p.prefix},     {"given", &p.given},
      {"nickname", &p.nickname}, {"surname prefix", &p.surname_prefix},
      {"surname", &p.surname},   {"suffix", &p.suffix}};
  // The list is opened at the first part that has a value, so a name without pieces leaves no
  // empty list.
  bool any = false;
  for (const auto& [label, value] : parts) {
    if (value->empty()) continue;
    if (!any) w.out() += "<dl class=\"kl-name-parts\">";
    any = true;
    w.out() += "<dt>";
    w.Text(w.T("name part", label));
    w.out() += "</dt><dd>";
    w.Text(*value);
    w.out() += "</dd>";
  }
  if (any) w.out() += "</dl>";
}

void Names(PageWriter& w, const PersonRecord& p, bool shown) {
  // Titles count only on a page shown in full. Someone whose page is private and who has titles
  // but no names or aliases thus gets no section at all, instead of an empty one.
  const bool titles = shown && !p.titles.empty();
  if (p.names.empty() && p.aliases.empty() && !titles) return;
  w.SectionStart("names", w.T("Names"), "kl-names");
  w.out() += "<ul>";
  for (const PersonName& n : p.names) {
    w.out() += "<li><span class=\"kl-name\">";
    w.Text(DisplayName(n.value));
    w.out() += "</span>";
    // A TYPE of the program's own words ("Religious") is shown as written.
    std::string type;
    // The first that applies wins: the file's phrase, its own TYPE text, the words for a known
    // type, then the type that the tag implies. A TYPE that merely says "other" is passed on to
    // the known types, so it gets translated.
    if (!n.type_phrase.empty()) {
      type = n.type_phrase;
    } else if (n.type == NameType::kOther && !EqualsIgnoreAsciiCase(n.type_text, "other")) {
      type = n.type_text;
    } else if (n.type != NameType::kUnspecified) {
      type = w.T("name type", NameTypeWords(n.type));
    } else if (n.tag == "_MARNM") {
      type = w.T("name type", NameTypeWords(NameType::kMarried));
    } else if (n.tag == "_AKA") {
      type = w.T("name type", NameTypeWords(NameType::kAka));
    }
    if (!type.empty()) {
      w.out() += " <span class=\"kl-name-type\">(";
      w.Text(type);
      w.out() += ")</span>";
    }
    if (shown) w.Cites(n.citations);
    NameParts(w, n.pieces);
    if (!n.variants.empty()) {
      w.out() += "<ul class=\"kl-name-forms\">";
      for (const NameVariant& v : n.variants) {
        w.out() += "<li>";
        w.Text(VariantWords(v.form, w.catalog()));
        // A translation may have its language in either field. For TRAN an empty type is replaced
        // by the language here, and an empty language by the type below: with type "en" alone, the
        // line reads "(en)" and the name still gets lang="en".
        const std::string& kind = v.type.empty() && v.form == "TRAN" ? v.lang : v.type;
        if (!kind.empty()) {
          w.out() += " (";
          w.Text(kind);
          w.out() += ')';
        }
        w.out() += ": <span class=\"kl-name\"";
        const std::string& lang = v.lang.empty() && v.form == "TRAN" ? v.type : v.lang;
        if (IsLanguageTag(lang)) {
          w.out() += " lang=\"";
          w.Text(lang);
          w.out() += '"';
        }
        w.out() += '>';
        w.Text(DisplayName(v.value));
        w.out() += "</span>";
        NameParts(w, v.pieces);
        w.out() += "</li>";
      }
      w.out() += "</ul>";
    }
    if (shown) w.Notes(n.notes);
    w.out() += "</li>";
  }
  for (const Alias& a : p.aliases) {
    // The name, linked or plain, is caught as a fragment, since its place in the sentence depends
    // on the translated message.
    std::string alias;
    std::swap(alias, w.out());
    if (!a.person.empty()) {
      w.Person(a.person);
    } else {
      w.out() += "<span class=\"kl-name\">";
      w.Text(DisplayName(a.text));
      w.out() += "</span>";
    }
    std::swap(alias, w.out());
    w.out() += "<li>";
    w.Words(w.T("also known as {name}"), {{"name", alias}});
    if (shown) {
      w.Cites(a.citations);
      w.Notes(a.notes);
    }
    w.out() += "</li>";
  }
  w.out() += "</ul>";
  if (titles) {
    w.out() += "<h3>";
    w.Text(w.T("Titles"));
    w.out() += "</h3><ul class=\"kl-titles\">";
    for (const Title& t : p.titles) {
      w.out() += "<li><span class=\"kl-title\">";
      w.Text(t.value);
      w.out() += "</span>";
      if (!t.date.empty()) {
        w.out() += ' ';
        w.Date(t.date, {});
      }
      if (!t.place.empty()) {
        // The comma separates the place from a date; without one a blank follows the title.
        w.out() += t.date.empty() ? " " : ", ";
        w.Place(t.place, {}, {});
      }
      w.Cites(t.citations);
      w.Notes(t.notes);
      w.out() += "</li>";
    }
    w.out() += "</ul>";
  }
  w.out() += "</section>";
}

// Null if the person has no such family; otherwise a pointer into the record, valid as long as the
// record is unchanged.
const SpouseFamily* SpouseFamilyOf(const PersonRecord& p, std::string_view family) {
  for (const SpouseFamily& f : p.families) {
    if (f.family == family) return &f;
  }
  return nullptr;
}

// An empty value leaves no line, so OneFact can pass every field without a test. The label is also
// the key of its translation.
void Detail(PageWriter& w, std::string_view label, std::string_view value) {
  if (value.empty()) return;
  w.out() += "<li>";
  w.Text(w.T("fact detail", label));
  w.out() += ": ";
  w.NoteLine(value);
  w.out() += "</li>";
}

// The same test that PageWriter::Place makes. Callers write the separator before the place, so if
// the two tests differ, a comma is left with nothing behind it or a place is left out.
bool ShowsPlace(const Fact& f) {
  return !CleanPlace(f.place).empty() ||
         (ParseLatitude(f.latitude).has_value() && ParseLongitude(f.longitude).has_value());
}

// The fact's label in the catalog's language: the record's own where the
// words are English, and the TYPE a file gave as written.
std::string FactLabelIn(const Fact& f, const Catalog& c) {
  if (c.Language() == "en") return f.label;
  const bool in_family = !f.family.empty();
  // The tag is looked up among the labels for the fact's own kind, person or family, and then
  // among the other kind's, so a tag in an unusual record still finds its words.
  const FactLabel* known = FindFactLabel(f.tag, in_family);
  if (known == nullptr) known = FindFactLabel(f.tag, !in_family);
  std::string label;
  // The file's TYPE names the fact when the tag says little: EVEN, FACT, a tag without a label, or
  // a custom kind. For a known tag the tag's own label is used, and the TYPE does not appear in
  // it.
  if (!f.type.empty() &&
      (f.tag == "EVEN" || f.tag == "FACT" || known == nullptr || f.kind == FactKind::kCustom)) {
    label = f.type;
  } else if (known != nullptr) {
    label = c.TranslateIn("fact", known->label);
  } else {
    label = ReadableTag(f.tag);
  }
  if (f.negated)
    label = FillPlaceholders(c.TranslateIn("fact", "No record of {fact}"), {{"fact", label}});
  return label;
}

// Writes one entry: label, spouse, value, date, place, computed age, citation marks, then details
// and notes. birth is the person's birth span, or empty if no age can be worked out.
void OneFact(PageWriter& w, const PersonRecord& p, const Fact& f,
             const std::optional<DayRange>& birth) {
  w.out() += "<li class=\"kl-fact\"><span class=\"kl-fact-label\">";
  w.Text(FactLabelIn(f, w.catalog()));
  w.out() += "</span>";
  if (!f.family.empty()) {
    const SpouseFamily* family = SpouseFamilyOf(p, f.family);
    // A family fact whose family or spouse is not on record stands without the "with" words.
    if (family != nullptr && !family->spouse.empty()) {
      std::string spouse;
      std::swap(spouse, w.out());
      w.Person(family->spouse);
      std::swap(spouse, w.out());
      w.Words(w.T(" with {spouse}"), {{"spouse", spouse}});
    }
  }
  // Value, date and place, one after the other with commas between them.
  const char* gap = " ";
  // In GEDCOM a value of "Y" just states that the event took place, so it is not shown. Each part
  // that is written sets the gap to a comma for the next, and the first follows the label after a
  // blank.
  if (!f.value.empty() && f.value != "Y") {
    w.out() += " <span class=\"kl-fact-value\">";
    w.NoteLine(f.value);
    w.out() += "</span>";
    gap = ", ";
  }
  if (!f.date.empty() || !f.date_phrase.empty()) {
    w.out() += gap;
    w.Date(f.date, f.date_phrase);
    gap = ", ";
  }
  if (ShowsPlace(f)) {
    w.out() += gap;
    w.Place(f.place, f.latitude, f.longitude);
  }
  // The age that the birth's days give, beside any the file states.
  if (birth && f.family.empty() && f.tag != "BIRT" && !f.date.empty()) {
    const std::optional<DayRange> at = StatedDays(ParseGedcomDate(f.date, f.date_phrase));
    // Both dates may be spans, so the age is one as well, with a least and a most number of years.
    const std::optional<AgeSpan> age = at ? AgeInYears(*birth, *at) : std::nullopt;
    // Nothing is shown when even the upper end is below one year.
    if (age && age->most >= 1) {
      // Ages from 76 to 76 give "76", from 76 to 77 "76 or 77", from 70 to 75 a range with a dash.
      std::string years = std::to_string(age->least);
      if (age->most == age->least + 1) {
        years = FillPlaceholders(w.T("age", "{first} or {second}"),
                                 {{"first", years}, {"second", std::to_string(age->most)}});
      } else if (age->most > age->least) {
        years += "–" + std::to_string(age->most);
      }
      // The upper end chooses the plural form, because the text put in for {n} may be a range and
      // not a single number.
      const std::string text =
          FillPlaceholders(w.catalog().TranslatePlural("aged {n}", "aged {n}",
                                                       static_cast<std::uint64_t>(age->most)),
                           {{"n", years}});
      w.out() += ", <span class=\"kl-age\">";
      w.Text(text);
      w.out() += "</span>";
    }
  }
  w.Cites(f.citations);
  // The details are gathered apart, so that their list is written only if at least one of them had
  // a value.
  std::string details;
  std::swap(details, w.out());
  Detail(w, "Address", f.address);
  std::string age = f.age.empty() ? std::string() : AgeWords(f.age, w.catalog());
  // A phrase stands alone if there is no age, and in parentheses after it otherwise.
  if (!f.age_phrase.empty()) age += age.empty() ? f.age_phrase : " (" + f.age_phrase + ")";
  Detail(w, "Age", age);
  Detail(w, "Husband's age",
         f.husband_age.empty() ? std::string() : AgeWords(f.husband_age, w.catalog()));
  Detail(w, "Wife's age", f.wife_age.empty() ? std::string() : AgeWords(f.wife_age, w.catalog()));
  Detail(w, "Cause", f.cause);
  Detail(w, "Agency", f.agency);
  Detail(w, "Religion", f.religion);
  Detail(w, "Temple", f.temple);
  Detail(w, "Status", f.status);
  std::swap(details, w.out());
  if (!details.empty()) w.out() += "<ul class=\"kl-fact-details\">" + details + "</ul>";
  w.Notes(f.notes);
  w.out() += "</li>";
}

// The person's facts and their spouse families', by date; undated ones after
// them in the order of the file.
std::vector<const Fact*> FactsInOrder(const PersonRecord& p) {
  // Keeps the sort day beside the fact, so each date is parsed once and not again at every
  // comparison.
  struct Keyed {
    std::int64_t day;
    const Fact* fact;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(p.facts.size());
  for (const Fact& f : p.facts) {
    const std::int64_t day = f.date.empty() && f.date_phrase.empty()
                                 ? kUndatedSortDay
                                 : SortDay(ParseGedcomDate(f.date, f.date_phrase));
    keyed.push_back({day, &f});
  }
  // Facts of the same day, the undated ones among them, follow their order number; the stable sort
  // keeps the record's order where that is equal too. The pointers lead into p.facts, so p must
  // outlive the result.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.day != b.day) return a.day < b.day;
    return a.fact->order < b.fact->order;
  });
  std::vector<const Fact*> out;
  for (const Keyed& k : keyed) out.push_back(k.fact);
  return out;
}

void Facts(PageWriter& w, const PersonRecord& p) {
  if (p.facts.empty()) return;
  // Worked out once and passed to every fact, as it is the same for the whole list.
  const std::optional<DayRange> birth = BirthDays(p);
  w.SectionStart("facts", w.T("Facts and events"), "kl-facts");
  w.out() += "<ul>";
  for (const Fact* f : FactsInOrder(p)) OneFact(w, p, *f, birth);
  w.out() += "</ul></section>";
}

// The short form of a family fact: label, date and place. On a page shown in full the same fact is
// in the facts section, where its citations, notes and details stand.
void FamilyFactLine(PageWriter& w, const Fact& f) {
  w.out() += "<li>";
  w.Text(FactLabelIn(f, w.catalog()));
  if (!f.date.empty() || !f.date_phrase.empty()) {
    w.out() += ' ';
    // false, because OneFact has passed this date to the same check already; a date that cannot be
    // read would otherwise be reported twice.
    w.Date(f.date, f.date_phrase, false);
  }
  if (ShowsPlace(f)) {
    w.out() += f.date.empty() && f.date_phrase.empty() ? " " : ", ";
    w.Place(f.place, f.latitude, f.longitude);
  }
  w.out() += "</li>";
}

// Written for private people too, but then with the names of relatives alone: the family's facts,
// citations and notes depend on shown.
void FamilySection(PageWriter& w, const PersonRecord& p, bool shown) {
  if (p.parents.empty() && p.families.empty()) return;
  w.SectionStart("family", w.T("Family"), "kl-family");
  for (const ParentFamily& pf : p.parents) {
    w.out() += "<h3>";
    w.Text(w.T("Parents"));
    if (!pf.relationship.empty()) {
      w.out() += " <span class=\"kl-relationship\">(";
      w.Text(w.T("relationship", pf.relationship));
      w.out() += ")</span>";
    }
    w.out() += "</h3>";
    if (!pf.father.empty() || !pf.mother.empty()) w.out() += "<ul class=\"kl-people\">";
    if (!pf.father.empty()) {
      w.out() += "<li>";
      w.Text(w.T("father: "));
      w.Person(pf.father);
      w.out() += "</li>";
    }
    if (!pf.mother.empty()) {
      w.out() += "<li>";
      w.Text(w.T("mother: "));
      w.Person(pf.mother);
      w.out() += "</li>";
    }
    if (!pf.father.empty() || !pf.mother.empty()) w.out() += "</ul>";
    if (shown) {
      w.Cites(pf.citations);
      w.Notes(pf.notes);
    }
    // The record of parents names no siblings, so they come from the family's list of children,
    // with the person left out. If the family cannot be looked up there is no heading for them.
    const std::optional<LinkedFamily> family = w.Family(pf.family);
    if (family) {
      std::vector<std::string_view> siblings;
      for (const std::string& c : family->children) {
        if (c != p.xref) siblings.push_back(c);
      }
      if (!siblings.empty()) {
        w.out() += "<h4>";
        w.Text(w.T("Siblings"));
        w.out() += "</h4><ul class=\"kl-people\">";
        for (std::string_view s : siblings) {
          w.out() += "<li>";
          w.Person(s);
          w.out() += "</li>";
        }
        w.out() += "</ul>";
      }
    }
  }
  for (const SpouseFamily& sf : p.families) {
    w.out() += "<h3>";
    if (sf.spouse.empty()) {
      w.Text(w.T("Family"));
      w.out() += "</h3>";
    } else {
      w.Text(w.T("Spouse: "));
      w.Person(sf.spouse);
      w.out() += "</h3>";
    }
    if (shown) {
      bool any = false;
      for (const Fact& f : p.facts) {
        // The person's facts include those of all their spouse families; the identifier picks out
        // the ones of this family.
        if (f.family.empty() || f.family != sf.family) continue;
        if (!any) w.out() += "<ul class=\"kl-family-facts\">";
        any = true;
        FamilyFactLine(w, f);
      }
      if (any) w.out() += "</ul>";
      w.Cites(sf.citations);
      w.Notes(sf.notes);
    }
    if (!sf.children.empty()) {
      w.out() += "<h4>";
      w.Text(w.T("Children"));
      w.out() += "</h4><ul class=\"kl-people\">";
      for (const std::string& c : sf.children) {
        w.out() += "<li>";
        w.Person(c);
        w.out() += "</li>";
      }
      w.out() += "</ul>";
    }
  }
  w.out() += "</section>";
}

void Associations(PageWriter& w, const PersonRecord& p) {
  if (p.associations.empty()) return;
  w.SectionStart("associates", w.T("Associates"), "kl-associates");
  w.out() += "<ul class=\"kl-people\">";
  for (const Association& a : p.associations) {
    w.out() += "<li>";
    w.Person(a.person);
    if (!a.relation.empty()) {
      w.out() += ", ";
      // The relation is shown as the file words it, without translation.
      w.Text(a.relation);
    }
    w.Cites(a.citations);
    w.Notes(a.notes);
    w.out() += "</li>";
  }
  w.out() += "</ul></section>";
}

// The ancestors as nested lists, three generations up; every person is
// visited once, so a loop of parents in a bad file ends at once.
void Ancestors(PageWriter& w, std::string_view birth_family, int depth,
               std::set<std::string>& seen) {
  // Tree starts with 3, which gives parents, grandparents and great-grandparents.
  if (depth == 0) return;
  const std::optional<LinkedFamily> family = w.Family(birth_family);
  if (!family || (family->husband.empty() && family->wife.empty())) return;
  w.out() += "<ul>";
  for (const std::string* parent : {&family->husband, &family->wife}) {
    // insert reports whether the person is new. Someone who descends by two lines appears where
    // they are met first; the father's whole line is followed before the mother is reached.
    if (parent->empty() || !seen.insert(*parent).second) continue;
    w.out() += "<li>";
    w.Person(*parent);
    // A person who cannot be looked up is still listed, but the line ends with them.
    if (const std::optional<LinkedPerson> linked = w.Linked(*parent)) {
      Ancestors(w, linked->birth_family, depth - 1, seen);
    }
    w.out() += "</li>";
  }
  w.out() += "</ul>";
}

// The family a person's own page draws their ancestors from: the first of
// their birth, else the first of any kind.
std::string_view BirthFamily(const PersonRecord& p) {
  // An empty relationship stands for birth; other kinds are named.
  for (const ParentFamily& f : p.parents) {
    if (f.relationship.empty() && !f.family.empty()) return f.family;
  }
  // May be empty if that entry has no family, and Ancestors then writes nothing.
  return p.parents.empty() ? std::string_view() : std::string_view(p.parents[0].family);
}

// Children of all the given families go into one list, each followed by their own descendants to
// the remaining depth.
void Descendants(PageWriter& w, const std::vector<std::string>& families, std::string_view self,
                 int depth, std::set<std::string>& seen) {
  if (depth == 0) return;
  bool open = false;
  for (const std::string& fx : families) {
    const std::optional<LinkedFamily> family = w.Family(fx);
    if (!family) continue;
    for (const std::string& child : family->children) {
      // seen is the set that Ancestors filled, so a person already drawn as an ancestor, or
      // reached through another family, is not drawn again.
      if (child.empty() || child == self || !seen.insert(child).second) continue;
      // Opened at the first child that is really listed, so families without children leave no
      // empty list.
      if (!open) w.out() += "<ul>";
      open = true;
      w.out() += "<li>";
      w.Person(child);
      if (const std::optional<LinkedPerson> c = w.Linked(child)) {
        Descendants(w, c->spouse_families, child, depth - 1, seen);
      }
      w.out() += "</li>";
    }
  }
  if (open) w.out() += "</ul>";
}

// name is plain text and is escaped here. Both halves are made before the heading, since the
// section is left out when both are empty.
void Tree(PageWriter& w, const PersonRecord& p, std::string_view name) {
  std::string ancestors, descendants;
  // Starting with the person keeps a loop in the data from listing them among their own ancestors
  // or descendants.
  std::set<std::string> seen = {p.xref};
  std::swap(ancestors, w.out());
  Ancestors(w, BirthFamily(p), 3, seen);
  std::swap(ancestors, w.out());
  std::vector<std::string> families;
  for (const SpouseFamily& f : p.families) {
    if (!f.family.empty()) families.push_back(f.family);
  }
  std::swap(descendants, w.out());
  // Two steps down: children and grandchildren. This runs after Ancestors because the two share
  // seen, and the first to meet a person keeps them.
  Descendants(w, families, p.xref, 2, seen);
  std::swap(descendants, w.out());
  if (ancestors.empty() && descendants.empty()) return;
  w.SectionStart("tree", w.T("Family tree"), "kl-tree");
  if (!ancestors.empty()) {
    w.out() += "<div class=\"kl-chart kl-ancestors\"><h3>";
    w.Text(w.T("Ancestors"));
    w.out() += "</h3><ul><li><strong>";
    w.Text(name);
    // The nested list goes inside the person's own item, which makes the person the root of the
    // chart.
    w.out() += "</strong>" + ancestors + "</li></ul></div>";
  }
  if (!descendants.empty()) {
    w.out() += "<div class=\"kl-chart kl-descendants\"><h3>";
    w.Text(w.T("Descendants"));
    w.out() += "</h3><ul><li><strong>";
    w.Text(name);
    w.out() += "</strong>" + descendants + "</li></ul></div>";
  }
  w.out() += "</section>";
}

// "Born 5 September 1638 in Saint-Germain-en-Laye; died 1 September 1715 in
// Versailles."
std::string VitalDescription(const PersonRecord& p, std::string_view name, const DateWords& words,
                             const Catalog& c) {
  // The result is plain text; the caller escapes it.
  std::string text(name);
  const std::pair<std::string_view, std::string_view> vitals[] = {{"BIRT", "born"},
                                                                  {"DEAT", "died"}};
  bool first = true;
  for (const auto& [tag, verb] : vitals) {
    for (const Fact& f : p.facts) {
      if (!f.family.empty() || f.negated || f.tag != tag) continue;
      const std::string place = CleanPlace(f.place);
      // A birth or death with neither date nor place has nothing to tell, so the next fact with
      // the same tag is tried.
      if (f.date.empty() && f.date_phrase.empty() && place.empty()) continue;
      // A comma comes after the name and a semicolon between the two events.
      text += first ? ", " : "; ";
      first = false;
      const bool dated = !f.date.empty() || !f.date_phrase.empty();
      const std::string date =
          dated ? WriteDate(ParseGedcomDate(f.date, f.date_phrase), words) : "";
      // "born {date} in {place}", "born {date}", "born in {place}"
      std::string pattern(verb);
      // The pattern is put together from its parts and then looked up whole, so the catalog needs
      // a message for each combination of "born" or "died" with a date, a place or both.
      if (dated) pattern += " {date}";
      if (!place.empty()) pattern += " in {place}";
      text += FillPlaceholders(c.TranslateIn("description", pattern),
                               {{"date", date}, {"place", place}});
      // One fact for each verb; later births or deaths in the record are not mentioned.
      break;
    }
  }
  text += '.';
  return text;
}

}  // namespace

// Removes the slashes that mark the surname in a GEDCOM name and shrinks runs of blanks: "Louis
// /de Bourbon/" becomes "Louis de Bourbon". A value of slashes and blanks alone gives an empty
// string, which callers must expect.
std::string DisplayName(std::string_view value) {
  std::string out;
  bool space = false;
  for (char c : value) {
    if (c == '/') c = ' ';
    if (c == ' ' || c == '\t') {
      // A blank is noted here and written before the next visible character. Blanks at the start
      // are dropped since out is still empty, and those at the end since nothing follows.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// A christening or baptism can stand in for the birth, a burial or cremation for the death. The
// dash is kept when one side is unknown, so a birth in 1638 alone gives the year and a dash after
// it.
std::string LifeYears(const PersonRecord& person) {
  const std::string born = FirstYear(person, {"BIRT", "CHR", "BAPM"});
  const std::string died = FirstYear(person, {"DEAT", "BURI", "CREM"});
  if (born.empty() && died.empty()) return {};
  return born + "–" + died;
}

// shown is false for a person whose page is private: the title then has no years, the description
// is the name alone, and the body leaves out whatever depends on it.
RecordPage PersonPageContent(const PersonRecord& person, const PersonLinks& links, bool shown,
                             const DateWords& words, const Catalog& catalog) {
  RecordPage page;
  std::string name = person.names.empty() ? std::string() : DisplayName(person.names[0].value);
  // Also reached when there is a name but nothing is left of it once the slashes and blanks are
  // gone.
  if (name.empty()) name = catalog.Translate("Unnamed person");
  std::string title = name;
  const std::string years = shown ? LifeYears(person) : std::string();
  if (!years.empty()) title += " (" + years + ")";
  page.title = Escaped(title);
  page.description = Escaped(shown ? VitalDescription(person, name, words, catalog) : name + ".");

  // The person's own media, then their facts' and their spouse families';
  // none of a person whose page is private.
  PersonMediaHtml media;
  // The references are joined into one list, the person's own first, and looked up in a single
  // call; PersonMediaHtmlOf splits the result into a part for the top of the page and a gallery
  // below the facts.
  if (shown && links.media) {
    std::vector<MediaReference> refs = person.media;
    for (const Fact& f : person.facts) refs.insert(refs.end(), f.media.begin(), f.media.end());
    for (const SpouseFamily& f : person.families)
      refs.insert(refs.end(), f.media.begin(), f.media.end());
    media = PersonMediaHtmlOf(links.media(refs), links.root);
  }

  PageWriter w(links, words, catalog);
  w.out() += "<div class=\"kl-person\">";
  w.out() += media.primary;
  Names(w, person, shown);
  if (shown) {
    Facts(w, person);
    if (!person.notes.empty()) {
      w.SectionStart("notes", w.T("Notes"), "kl-notes");
      w.Notes(person.notes);
      w.out() += "</section>";
    }
    if (!person.citations.empty()) {
      w.SectionStart("cited", w.T("Cited for this person"), "kl-cited");
      w.out() += "<p>";
      w.Cites(person.citations);
      w.out() += "</p></section>";
    }
    w.out() += media.gallery;
  }
  // The order of the sections is also the order of the footnote numbers, so moving a section
  // renumbers the marks.
  FamilySection(w, person, shown);
  if (shown) Associations(w, person);
  Tree(w, person, name);
  // Must stay behind every section that calls Cites, the family and associates sections included.
  w.Footnotes();
  w.out() += "</div>";
  // Moves the text out of the writer, which must not be used after this.
  page.body = std::move(w.out());
  return page;
}

// Nothing on this page calls Cites, so it has no footnotes; citers holds the people and families
// that cite the source, already looked up.
RecordPage SourcePageContent(const SourceRecord& source, const SourceCiters& citers,
                             const PersonLinks& links, const DateWords& words,
                             const Catalog& catalog) {
  RecordPage page;
  // The title falls back to the abbreviation, then to a message with the record's identifier, so
  // the page has a heading even for a bare record. Line breaks in the title become blanks.
  std::string title = !source.title.empty() ? OneLine(source.title)
                      : !source.abbreviation.empty()
                          ? source.abbreviation
                          : FillPlaceholders(catalog.TranslateIn("description", "Source {id}"),
                                             {{"id", source.xref}});
  page.title = Escaped(title);
  const std::string description = FillPlaceholders(
      catalog.TranslateIn("description", source.author.empty() ? "Source: {title}."
                                                               : "Source: {title}, by {author}."),
      {{"title", title}, {"author", source.author}});
  // Escaped after filling, as the title and author were put in as plain text.
  page.description = Escaped(description);

  PageWriter w(links, words, catalog);
  w.out() += "<div class=\"kl-source\"><dl class=\"kl-source-fields\">";
  const std::pair<std::string_view, const std::string*> fields[] = {
      {"Title", &source.title},
      {"Author", &source.author},
      {"Publication", &source.publication},
      {"Abbreviation", &source.abbreviation}};
  for (const auto& [label, value] : fields) {
    if (value->empty()) continue;
    w.out() += "<dt>";
    w.Text(w.T("source", label));
    w.out() += "</dt><dd>";
    w.NoteLine(*value);
    w.out() += "</dd>";
  }
  w.out() += "</dl>";
  if (!source.text.empty()) {
    w.SectionStart("text", w.T("source", "Text"), "kl-source-text");
    w.out() += "<blockquote>";
    w.NoteText(source.text);
    w.out() += "</blockquote></section>";
  }
  if (links.media && !source.media.empty()) {
    const std::string list = MediaListHtml(links.media(source.media), links.root);
    // References may lead to no output, so the list is made before the heading and the section is
    // left out if it is empty.
    if (!list.empty()) {
      w.SectionStart("media", w.T("Pictures and documents"), "kl-media");
      w.out() += list;
      w.out() += "</section>";
    }
  }
  if (!source.repositories.empty()) {
    w.SectionStart("repositories", w.T("Repositories"), "kl-repositories");
    w.out() += "<ul>";
    for (const RepositoryCall& call : source.repositories) {
      w.out() += "<li>";
      std::optional<RepositoryRecord> repo;
      // A record that is found gives name, address and notes; otherwise the free text of the call
      // is used, and without that the entry says the repository is unknown. Call numbers and the
      // call's own notes follow in all three cases.
      if (!call.repository.empty() && links.repository) repo = links.repository(call.repository);
      if (repo) {
        w.out() += "<span class=\"kl-repository\">";
        w.Text(repo->name.empty() ? w.T("unnamed repository") : std::string_view(repo->name));
        w.out() += "</span>";
        if (!repo->address.empty()) {
          w.out() += "<address>";
          w.NoteLine(repo->address);
          w.out() += "</address>";
        }
        w.Notes(repo->notes);
      } else if (!call.text.empty()) {
        w.out() += "<span class=\"kl-repository\">";
        w.NoteLine(call.text);
        w.out() += "</span>";
      } else {
        w.out() += "<span class=\"kl-unknown\">";
        w.Text(w.T("unknown repository"));
        w.out() += "</span>";
      }
      for (const std::string& number : call.call_numbers) {
        w.out() += "<div>";
        w.Text(w.T("call number "));
        w.Text(number);
        w.out() += "</div>";
      }
      w.Notes(call.notes);
      w.out() += "</li>";
    }
    w.out() += "</ul></section>";
  }
  if (!source.notes.empty()) {
    w.SectionStart("notes", w.T("Notes"), "kl-notes");
    w.Notes(source.notes);
    w.out() += "</section>";
  }
  const std::pair<std::string_view, const std::vector<LinkedPerson>*> lists[] = {
      {"people", &citers.people}, {"families", &citers.families}};
  // id serves both as the section's id and to choose its heading. Families are held as
  // LinkedPerson too, so one loop writes both lists.
  for (const auto& [id, list] : lists) {
    if (list->empty()) continue;
    w.SectionStart(id, w.T(id == "people" ? "Cited for these people" : "Cited for these families"),
                   "kl-citers");
    w.out() += "<ul class=\"kl-people\">";
    for (const LinkedPerson& p : *list) {
      w.out() += "<li>";
      w.PersonLine(p);
      w.out() += "</li>";
    }
    w.out() += "</ul></section>";
  }
  w.out() += "</div>";
  page.body = std::move(w.out());
  return page;
}

}  // namespace kinloom
