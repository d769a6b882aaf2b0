#include "load/loader.h"

#include <new>
#include <ostream>
#include <utility>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "load/file_facts.h"
#include "load/load_rules.h"
#include "load/progress.h"
#include "load/record_tag.h"
#include "load/references.h"
#include "load/unidentified.h"
#include "parser/tokenizer.h"
#include "records/record_tree.h"
#include "text/controls.h"
#include "utils/charset.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

enum class Event { kNone, kBirth, kDeath, kMarriage };

// The spouse-family and child lists have no fixed limit. A record's lines are
// contiguous in the file, so each record's identifiers are appended to the
// pool as one run; only the current record ever appends.
void AppendToPool(std::vector<Text>& pool, std::uint32_t& first, std::int32_t& count, Text id) {
  if (count == 0) first = static_cast<std::uint32_t>(pool.size());
  try {
    pool.push_back(id);
  } catch (const std::bad_alloc&) {
    DieTableAllocation();
  }
  ++count;
}

// The code of a level-2 token, where only DATE and PLAC count: the same
// answer as TokenType for these two, told without the whole table.
int DateOrPlace(std::string_view token) {
  if (token == "DATE") return kTokDate;
  if (token == "PLAC" || token == "PLACE") return kTokPlac;
  return kTokOther;
}

// At most n bytes of text, never ending inside a UTF-8 sequence.
std::string_view CutAt(std::string_view text, std::size_t n) {
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// What one pass 2 keeps beside the tables: the current line, the skipped
// lines, the further values that the first-wins rule passes over and the
// warnings, all of which only the rules that ask for them ever fill.
struct LoadPass {
  const LoadRules& rules;
  BatchLoad load;
  long line = 0;           // of the current line
  long skipped = 0;        // blank lines and lines without a level
  long first_skipped = 0;  // the line of the first of them
  bool first_wins = false;
  long controls = 0;       // control characters dropped from values
  long first_control = 0;  // the line of the first of them
  std::string plain{};
  // How the file escapes '@', known from its header's GEDC VERS.
  AtSignRule at_signs = AtSignRule::kEveryDoubled;
  std::string decoded{};
  // Records of each kind without identifier so far.
  long unidentified_people = 0, unidentified_families = 0;
  // Seen in the current record: a later event of the kind is not the record's.
  bool birth = false, death = false, marriage = false;
  FileFactsReader facts{};

  void Note(const char* kind, std::string text) {
    if (PendingWarning* w = load.warnings.Add(kind)) {
      w->line = line;
      w->head = std::move(text);
    }
  }

  // value without its control characters, when the rules drop them.
  std::string_view Plain(std::string_view value) {
    if (!rules.drop_controls || !HasControls(value)) return value;
    if (controls == 0) first_control = line;
    plain = DropControls(value, &controls);
    return plain;
  }

  // value with its escaped '@' signs read, when the rules read them.
  std::string_view Decoded(std::string_view value) {
    if (!rules.decode_at_signs || value.find("@@") == std::string_view::npos) return value;
    decoded.clear();
    AppendAtSignsDecoded(decoded, value, at_signs);
    return decoded;
  }

  // value as it is stored: without control characters, '@' decoded.
  std::string_view Stored(std::string_view value) { return Decoded(Plain(value)); }

  // The identifier of a record that opens with token: its own, or one made
  // for a record without.
  Text RecordId(std::string_view token, char kind) {
    if (rules.keep_unidentified && (token.empty() || token.front() != '@'))
      return UnidentifiedId(kind, kind == 'I' ? unidentified_people++ : unidentified_families++);
    return ExtractPtr(token.substr(0, rules.longest_name));
  }

  // value cut to the longest stored text of its kind, with a warning.
  std::string_view Fit(std::string_view value, std::size_t longest, std::string_view tag,
                       Text holder) {
    if (value.size() <= longest) return value;
    const std::string_view kept = CutAt(value, longest);
    Note("long-value", std::string("the ") + std::string(tag) + " of " + QuotedId(holder) + " is " +
                           std::to_string(value.size()) + " bytes long; only its first " +
                           std::to_string(kept.size()) + " are used");
    return kept;
  }

  // Whether a value for a field already set is passed over.
  bool Keeps(Text field) const { return first_wins && field.present(); }
};

// Enters id for record, which is the record at pass.line. A duplicate ends
// the run, naming its line by the strict rule; by the lenient rule the first
// keeps the id.
void EnterRecord(Text id, RecordRef record, LoadPass& pass) {
  if (pass.rules.references == ReferenceRule::kClassic) {
    HashInsertStored(id, record);
    return;
  }
  RecordRef first;
  if (HashInsertStoredIfNew(id, record, &first)) return;
  if (pass.rules.references == ReferenceRule::kStrict) {
    Die(1, {"kinloom: " + pass.rules.file + ":" + std::to_string(pass.line) + ": identifier " +
                QuotedId(id) + " is used again\n",
            kDuplicateKeyLine});
  }
  if (PendingWarning* w = pass.load.warnings.Add("duplicate-identifier")) {
    w->line = pass.line;
    w->head = "identifier " + QuotedId(id) + " is used again (first at line ";
    w->has_second = true;
    w->second_site = LineSite{first.kind, first.pos, 0, 0};
    w->tail = "); both records are kept, references go to the first";
  }
}

void LoadLines(GedReader& in, std::ostream& out, LoadPass& pass) {
  ged.Lvg_Flags_Detected = 'N';
  for (Individual& p : ged.individual) p = Individual{};
  for (Family& f : ged.family) f = Family{};
  ged.fams_pool.clear();
  ged.children_pool.clear();

  const LoadRules& rules = pass.rules;
  Individual* indi = nullptr;
  Family* fam = nullptr;
  Event event = Event::kNone;
  // Where in the header the current line is: its GEDC structure holds the
  // version, which tells how '@' is escaped.
  enum class Head { kOutside, kHead, kGedc } head = Head::kOutside;
  bool other = false;  // a record neither INDI nor FAM, read for the file facts
  ProgressDots dots(out);
  const bool first = pass.first_wins;
  // An identifier from a value, of a length the text store holds.
  const auto extract = [&rules](std::string_view v) {
    return ExtractPtr(v.substr(0, rules.longest_name));
  };
  // A later event of a kind the record has seen is not the record's, by the
  // first-wins rule.
  const auto again = [first, &indi, &fam](bool& seen) {
    return first && (indi || fam) && std::exchange(seen, true);
  };

  for (int level = in.ReadStatment(); level != -1;) {
    ++pass.line;
    if (level < 0 && pass.skipped++ == 0) pass.first_skipped = pass.line;
    // Lines deeper than level 2, lines without a level and level-2 lines
    // outside an event of a record change nothing, so they are not cut.
    const bool used = level == 0 || level == 1 ||
                      (level == 2 && ((event != Event::kNone && (indi || fam)) ||
                                      (head == Head::kGedc && rules.decode_at_signs)));
    const std::string_view token = used ? in.GetToken() : std::string_view();
    int code;
    std::string_view value;
    if (level == 0) {
      code = RecordCode(rules, token, in, &value);
    } else {
      code = token.empty() ? kTokOther
             : level == 2  ? DateOrPlace(token)
                           : TokenType(token, in.parser_line());
      value = used ? in.GetEol() : std::string_view();
    }

    if (level == 0) {
      indi = nullptr;
      fam = nullptr;
      pass.birth = pass.death = pass.marriage = false;
      head = token == "HEAD" ? Head::kHead : Head::kOutside;
      if (code == kTokIndiRecord) {
        const long p = ged.NumIndivid++;
        // The record and the index share one stored copy of the identifier.
        // The duplicate test comes before the overflow test.
        const Text id = pass.RecordId(token, 'I');
        EnterRecord(id, RecordRef{'I', static_cast<std::int32_t>(p)}, pass);
        if (p >= ged.MAX_INDIVIDUALS) Die(1, {"ERROR, INDIVIDUAL TABLE OVERFOW!\n"});
        indi = &ged.individual[static_cast<std::size_t>(p)];
        indi->valid = 'Y';
        indi->tag = 'I';
        indi->index = static_cast<std::int32_t>(p);
        indi->id = id;
      } else if (code == kTokFamRecord) {
        const long p = ged.NumFamily++;
        const Text id = pass.RecordId(token, 'F');
        EnterRecord(id, RecordRef{'F', static_cast<std::int32_t>(p)}, pass);
        if (p >= ged.MAX_FAMILIES) Die(1, {"ERROR, family TABLE OVERFOW!\n"});
        fam = &ged.family[static_cast<std::size_t>(p)];
        fam->valid = 'Y';
        fam->tag = 'F';
        fam->index = static_cast<std::int32_t>(p);
        fam->id = id;
      }
    } else if (level == 1) {
      event = Event::kNone;
      if (head != Head::kOutside) head = token == "GEDC" ? Head::kGedc : Head::kHead;
      switch (code) {
      case kTokBirt:
        if (indi) indi->birth_flag = 'Y';
        if (indi || fam) event = again(pass.birth) ? Event::kNone : Event::kBirth;
        break;
      case kTokDeat:
        if (indi) indi->deceased = 'Y';
        if (indi || fam) event = again(pass.death) ? Event::kNone : Event::kDeath;
        break;
      case kTokMarr:
        if (fam) fam->married = 'Y';
        if (indi || fam) event = again(pass.marriage) ? Event::kNone : Event::kMarriage;
        break;
      case kTokLvg:
        if (indi) indi->deceased = 'N';
        if (indi || fam) ged.Lvg_Flags_Detected = 'Y';
        break;
      case kTokFams:
        if (indi) AppendToPool(ged.fams_pool, indi->fams_first, indi->fams_count, extract(value));
        break;
      case kTokFamc:
        if (indi) {
          if (pass.Keeps(indi->famc)) {
            pass.load.extras.push_back({kTokFamc, indi->index, extract(value), pass.line});
          } else {
            indi->famc = extract(value);
          }
          ++indi->famc_count;
        }
        break;
      case kTokSex:
        if (indi) indi->sex = value.empty() ? '\0' : value[0];
        break;
      case kTokName:
        if (indi && !pass.Keeps(indi->name))
          indi->name = allocstr(pass.Fit(pass.Stored(value), rules.longest_name, "NAME", indi->id));
        break;
      case kTokTitl:
        if (indi && !pass.Keeps(indi->title))
          indi->title = rules.page_text(
              pass.Fit(pass.Stored(value), rules.longest_page_value, "TITL", indi->id));
        break;
      case kTokHusb:
      case kTokWife:
        if (fam) {
          Text& spouse = code == kTokHusb ? fam->husband : fam->wife;
          if (pass.Keeps(spouse)) {
            pass.load.extras.push_back({code, fam->index, extract(value), pass.line});
          } else {
            spouse = extract(value);
          }
        }
        break;
      case kTokChil:
        if (fam)
          AppendToPool(ged.children_pool, fam->children_first, fam->child_count, extract(value));
        break;
      default: break;
      }
    } else if (level == 2 && (indi || fam) && (code == kTokDate || code == kTokPlac)) {
      const bool date = code == kTokDate;
      // The field the value goes to; by the first-wins rule only while empty.
      const auto put = [&](Text& field) {
        if (pass.Keeps(field)) return;
        field = rules.page_text(pass.Fit(pass.Stored(value), rules.longest_page_value,
                                         date ? "DATE" : "PLAC", indi ? indi->id : fam->id));
      };
      switch (event) {
      case Event::kBirth:
        if (indi) {
          put(date ? indi->birth_date : indi->birth_place);
        } else if (date) {
          out << "ERROR Birth for Non Individual\n";
        }
        break;
      case Event::kDeath:
        if (indi) {
          put(date ? indi->death_date : indi->death_place);
        } else if (date) {
          out << "ERROR Death for Non Indivdual\n";
        }
        break;
      case Event::kMarriage:
        if (fam) {
          put(date ? fam->marriage_date : fam->marriage_place);
        } else if (date) {
          out << "ERROR Marriage for Non Family\n";
        }
        break;
      case Event::kNone: break;
      }
    } else if (level == 2 && head == Head::kGedc && token == "VERS") {
      pass.at_signs =
          !value.empty() && value.front() == '7' ? AtSignRule::kLeading : AtSignRule::kEveryDoubled;
    }
    if (level == 0) other = rules.keep_file_facts && !indi && !fam;
    if (other && level >= 0) pass.facts.Line(level, in.parser_line());

    level = in.ReadStatment();
    dots.LineRead();
  }
  out << '\n';
}

}  // namespace

int LoadGed(GedReader& in, std::ostream& out) {
  Warnings none;
  return LoadGed(in, out, ClassicLoadRules(), none);
}

int LoadGed(GedReader& in, std::ostream& out, const LoadRules& rules, Warnings& warnings) {
  in.SetLineRules(rules.lines);
  LoadPass pass{rules, {}};
  pass.load.warnings = PendingWarnings(warnings.shown_per_kind());
  pass.first_wins = rules.values == ValueRule::kFirstWins;
  LoadLines(in, out, pass);
  if (rules.keep_file_facts) ged.file = pass.facts.Finish();
  if (rules.warn_skipped_lines && pass.skipped > 0) {
    pass.line = pass.first_skipped;
    pass.Note("skipped-lines",
              pass.skipped == 1
                  ? std::string("skipped 1 line that is blank or has no level number")
                  : "skipped " + std::to_string(pass.skipped) +
                        " lines that are blank or have no level number, the first here");
  }
  if (pass.controls > 0) {
    pass.line = pass.first_control;
    pass.Note("control-characters", pass.controls == 1
                                        ? std::string("dropped 1 control character from a value")
                                        : "dropped " + std::to_string(pass.controls) +
                                              " control characters from values, the first here");
  }
  ResolveReferences();
  CheckReferences(in, rules, pass.load, warnings);
  return 0;
}

}  // namespace kinloom
