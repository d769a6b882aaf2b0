#include "load/references.h"

#include <algorithm>
#include <unordered_map>

#include "diag/warnings.h"
#include "load/load_rules.h"
#include "load/one_sided_links.h"
#include "load/record_tag.h"
#include "load/unidentified.h"
#include "parser/tokenizer.h"
#include "utils/fatal.h"
#include "utils/idindex.h"

namespace kinloom {

namespace {

// The slot id names when it is a record of kind, else -1.
std::int32_t Resolve(Text id, char kind) {
  const RecordRef* r = HashLookup(Str(id));
  return r != nullptr && r->kind == kind ? r->pos : -1;
}

const char* Role(int code) {
  switch (code) {
  case kTokFamc: return "parents' family";
  case kTokFams: return "spouse family";
  case kTokHusb: return "husband";
  case kTokWife: return "wife";
  default: return "child";
  }
}

std::uint64_t SiteKey(const LineSite& s);
void FindLines(GedReader& in, const LoadRules& rules,
               std::unordered_map<std::uint64_t, long>& lines);

// "person @I1@ names spouse family @F9@, which is no record".
std::string Reference(const char* holder_kind, Text holder, int code, Text id) {
  const RecordRef* r = HashLookup(Str(id));
  const char* what = r == nullptr ? "no record" : r->kind == 'F' ? "a family" : "a person";
  return std::string(holder_kind) + " " + QuotedId(holder) + " names " + Role(code) + " " +
         QuotedId(id) + ", which is " + what;
}

class Mender {
 public:
  Mender(bool strict, BatchLoad& load, GedReader& in, const LoadRules& rules)
      : strict_(strict), load_(load), in_(in), rules_(rules) {
    // Each holder's further lines of one tag together, in the file's order.
    std::stable_sort(load_.extras.begin(), load_.extras.end(),
                     [](const BatchLoad::Extra& a, const BatchLoad::Extra& b) {
                       return a.code != b.code ? a.code < b.code : a.holder < b.holder;
                     });
  }

  void Run() {
    for (long slot = 0; slot < ged.NumIndivid; ++slot)
      Person(ged.individual[static_cast<std::size_t>(slot)]);
    for (long slot = 0; slot < ged.NumFamily; ++slot)
      Family_(ged.family[static_cast<std::size_t>(slot)]);
    if (dropped_) {
      Compact(ged.fams_pool, ged.individual, &Individual::fams_first, &Individual::fams_count);
      Compact(ged.children_pool, ged.family, &Family::children_first, &Family::child_count);
    }
    ResolveReferences();
  }

 private:
  // The further lines of code held by holder.
  std::pair<BatchLoad::Extra*, BatchLoad::Extra*> Extras(int code, std::int32_t holder) {
    const auto range = std::equal_range(
        load_.extras.begin(), load_.extras.end(), BatchLoad::Extra{code, holder, {}, 0},
        [](const BatchLoad::Extra& a, const BatchLoad::Extra& b) {
          return a.code != b.code ? a.code < b.code : a.holder < b.holder;
        });
    return {load_.extras.data() + (range.first - load_.extras.begin()),
            load_.extras.data() + (range.second - load_.extras.begin())};
  }

  // The warning for a reference that is left out; line 0: found at site.
  void Broken(const char* holder_kind, Text holder, int code, Text id, long line, LineSite site) {
    PendingWarning* w = load_.warnings.Add("broken-reference", site.kind, site.slot);
    if (w == nullptr) return;
    w->line = line;
    w->site = site;
    w->head = Reference(holder_kind, holder, code, id) + "; left out";
  }

  // The end of a strict run: where the reference is, then the dialogue's
  // message. Line 0: found at site.
  [[noreturn]] void Refuse(const char* holder_kind, Text holder, int code, Text id, long line,
                           LineSite site, std::vector<std::string> message) {
    if (line == 0) {
      std::unordered_map<std::uint64_t, long> lines{{SiteKey(site), 0}};
      FindLines(in_, rules_, lines);
      line = lines.begin()->second;
    }
    message.insert(message.begin(), "kinloom: " + rules_.file + ":" + std::to_string(line) + ": " +
                                        Reference(holder_kind, holder, code, id) + "\n");
    Die(1, std::move(message));
  }

  // The empty pointer, where it names no record.
  bool Void(Text id) const { return rules_.void_pointer && Str(id) == "VOID"; }

  // Whether reference k of code held by p resolves; a strict run ends when
  // it does not, a lenient one warns. The empty pointer does not resolve and
  // is no fault.
  bool FamilyRef(const Individual& p, int code, Text id, std::int32_t k, long line) {
    if (Resolve(id, 'F') >= 0) return true;
    if (Void(id)) return false;
    const LineSite site{'I', p.index, code, k};
    if (strict_) {
      Individual shown = p;  // the dialogue's message shows no made-up identifier
      if (IsUnidentified(Str(p.id))) shown.id = Text{};
      Refuse("person", p.id, code, id, line, site, NoFamilyLines(id, shown));
    }
    Broken("person", p.id, code, id, line, site);
    return false;
  }
  bool PersonRef(const Family& f, int code, Text id, std::int32_t k, long line) {
    if (Resolve(id, 'I') >= 0) return true;
    if (Void(id)) return false;
    const LineSite site{'F', f.index, code, k};
    if (strict_) Refuse("family", f.id, code, id, line, site, NoIndividualLines(id));
    Broken("family", f.id, code, id, line, site);
    return false;
  }

  void Person(Individual& p) {
    if (p.famc.present() && PeekFamilyOfChild(p) == nullptr &&
        !FamilyRef(p, kTokFamc, p.famc, 0, 0))
      p.famc = Text{};
    // A further FAMC stands in for a first that is left out; the person's
    // other families show the person among their children.
    auto [x, end] = Extras(kTokFamc, p.index);
    for (; x != end; ++x) {
      if (FamilyRef(p, kTokFamc, x->id, 0, x->line) && !p.famc.present()) p.famc = x->id;
    }
    if (!p.famc.present()) p.famc_count = 0;
    for (std::int32_t k = 0; k < p.fams_count; ++k) {
      Text& id = ged.fams_pool[p.fams_first + static_cast<std::uint32_t>(k)];
      if (PeekSpouseFamily(p, k) == nullptr && !FamilyRef(p, kTokFams, id, k, 0)) {
        id = Text{};
        dropped_ = true;
      }
    }
  }

  void Family_(Family& f) {
    Spouse(f, kTokHusb, f.husband);
    Spouse(f, kTokWife, f.wife);
    for (std::int32_t k = 0; k < f.child_count; ++k) {
      Text& id = ged.children_pool[f.children_first + static_cast<std::uint32_t>(k)];
      if (PeekChildOf(f, k) == nullptr && !PersonRef(f, kTokChil, id, k, 0)) {
        id = Text{};
        dropped_ = true;
      }
    }
  }

  // The first HUSB (or WIFE) line that resolves counts; the others are left
  // out.
  void Spouse(Family& f, int code, Text& spouse) {
    if (spouse.present() && (code == kTokHusb ? PeekHusbandOf(f) : PeekWifeOf(f)) == nullptr &&
        !PersonRef(f, code, spouse, 0, 0))
      spouse = Text{};
    auto [x, end] = Extras(code, f.index);
    for (; x != end; ++x) {
      if (!PersonRef(f, code, x->id, 0, x->line)) continue;
      if (!spouse.present()) {
        spouse = x->id;
        continue;
      }
      if (Str(x->id) == Str(spouse)) continue;  // the same line twice leaves nothing out
      PendingWarning* w = load_.warnings.Add("second-spouse", 'F', f.index);
      if (w == nullptr) continue;
      w->line = x->line;
      w->head = "family " + QuotedId(f.id) + " names a second " + Role(code) + " " +
                QuotedId(x->id) + "; left out, the " + Role(code) + " is " + QuotedId(spouse);
    }
  }

  // Drops the absent identifiers from pool, each record's run kept together.
  template <typename Record>
  static void Compact(std::vector<Text>& pool, std::vector<Record>& table,
                      std::uint32_t Record::*first, std::int32_t Record::*count) {
    std::uint32_t to = 0;
    for (Record& r : table) {
      const std::uint32_t from = r.*first;
      std::int32_t kept = 0;
      for (std::int32_t k = 0; k < r.*count; ++k) {
        const Text id = pool[from + static_cast<std::uint32_t>(k)];
        if (!id.present()) continue;
        pool[to + static_cast<std::uint32_t>(kept++)] = id;
      }
      if (r.*count > 0) r.*first = to;
      r.*count = kept;
      to += static_cast<std::uint32_t>(kept);
    }
    pool.resize(to);
  }

  bool strict_;
  BatchLoad& load_;
  GedReader& in_;
  const LoadRules& rules_;
  bool dropped_ = false;
};

std::uint64_t SiteKey(const LineSite& s) {
  return (static_cast<std::uint64_t>(s.kind == 'F') << 62) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.slot)) << 30) |
         (static_cast<std::uint64_t>(s.code & 31) << 25) |
         (static_cast<std::uint64_t>(s.ordinal) & ((1u << 25) - 1));
}

// Reads the file once more, as pass 2 did, for the lines of the sites in
// lines.
void FindLines(GedReader& in, const LoadRules& rules,
               std::unordered_map<std::uint64_t, long>& lines) {
  in.Rewind();
  in.SetLineRules(rules.lines);
  long line = 0;
  long individuals = 0, families = 0;
  LineSite record;  // kind 0: none
  std::int32_t ordinals[kTokChar + 1] = {};
  const auto found = [&lines, &line](const LineSite& s) {
    const auto it = lines.find(SiteKey(s));
    if (it != lines.end() && it->second == 0) it->second = line;
  };
  for (int level = in.ReadStatment(); level != -1; level = in.ReadStatment()) {
    ++line;
    if (level == 0) {
      const int code = RecordCode(rules, in.GetToken(), in);
      record = LineSite{};
      std::fill(std::begin(ordinals), std::end(ordinals), 0);
      if (code == kTokIndiRecord) record = {'I', static_cast<std::int32_t>(individuals++), 0, 0};
      if (code == kTokFamRecord) record = {'F', static_cast<std::int32_t>(families++), 0, 0};
      if (record.kind != 0) found(record);
    } else if (level == 1 && record.kind != 0) {
      const std::string_view token = in.GetToken();
      const int code = token.empty() ? kTokOther : TokenType(token, in.parser_line());
      if (code == kTokFamc || code == kTokFams || code == kTokHusb || code == kTokWife ||
          code == kTokChil) {
        found(LineSite{record.kind, record.slot, code, ordinals[code]++});
      }
    }
  }
}

}  // namespace

std::string QuotedId(Text id) {
  if (IsUnidentified(Str(id))) return "(no identifier)";
  std::string s(1, '@');
  s += Str(id);
  s += '@';
  return s;
}

void CheckReferences(GedReader& in, const LoadRules& rules, BatchLoad& load, Warnings& warnings) {
  if (rules.references != ReferenceRule::kClassic &&
      (!EveryReferenceResolved() || !load.extras.empty())) {
    Mender(rules.references == ReferenceRule::kStrict, load, in, rules).Run();
  }
  if (rules.join_one_sided) JoinOneSidedLinks(load);
  std::vector<PendingWarning>& kept = load.warnings.kept();
  std::unordered_map<std::uint64_t, long> lines;
  for (const PendingWarning& w : kept) {
    if (w.line == 0) lines.emplace(SiteKey(w.site), 0);
    if (w.has_second) lines.emplace(SiteKey(w.second_site), 0);
  }
  if (!lines.empty()) FindLines(in, rules, lines);
  const auto line_of = [&lines](const LineSite& s) {
    const auto it = lines.find(SiteKey(s));
    return it != lines.end() ? it->second : 0;
  };
  for (PendingWarning& w : kept) {
    if (w.line == 0) w.line = line_of(w.site);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const PendingWarning& a, const PendingWarning& b) {
    return a.line < b.line;
  });
  for (const PendingWarning& w : kept) {
    std::string text = rules.file + ":" + std::to_string(w.line) + ": " + w.head;
    if (w.has_second) text += std::to_string(line_of(w.second_site)) + w.tail;
    warnings.Warn(w.kind, text);
  }
  for (const auto& [kind, n] : load.warnings.counted()) warnings.Count(kind, n);
  load.warnings = PendingWarnings();
}

PendingWarning* PendingWarnings::Add(const char* kind, char holder, std::int32_t slot) {
  Group& g = groups_[{kind, holder}];
  // A record's warnings are all kept or all counted: their lines are known
  // only later, and any of them may come first.
  if (g.kept >= shown_ && (holder == 0 || slot != g.last_slot)) {
    ++counted_[kind];
    return nullptr;
  }
  ++g.kept;
  g.last_slot = slot;
  PendingWarning& w = kept_.emplace_back();
  w.kind = kind;
  return &w;
}

}  // namespace kinloom
