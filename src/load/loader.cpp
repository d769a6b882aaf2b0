#include "load/loader.h"

#include <new>
#include <ostream>

#include "kinloom.h"
#include "load/progress.h"
#include "parser/tokenizer.h"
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
void AppendToPool(std::vector<Text>& pool, std::uint32_t& first,
                  std::int32_t& count, Text id) {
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

}  // namespace

int LoadGed(GedReader& in, std::ostream& out) {
  ged.Lvg_Flags_Detected = 'N';
  for (Individual& p : ged.individual) p = Individual{};
  for (Family& f : ged.family) f = Family{};
  ged.fams_pool.clear();
  ged.children_pool.clear();

  Individual* indi = nullptr;
  Family* fam = nullptr;
  Event event = Event::kNone;
  ProgressDots dots(out);

  for (int level = in.ReadStatment(); level != -1;) {
    // Lines deeper than level 2, lines without a level and level-2 lines
    // outside an event of a record change nothing, so they are not cut.
    const bool used = level == 0 || level == 1 ||
                      (level == 2 && event != Event::kNone && (indi || fam));
    const std::string_view token = used ? in.GetToken() : std::string_view();
    const int code = token.empty() ? kTokOther
                     : level == 2  ? DateOrPlace(token)
                                   : TokenType(token, in.parser_line());
    const std::string_view value = used ? in.GetEol() : std::string_view();

    if (level == 0) {
      indi = nullptr;
      fam = nullptr;
      if (code == kTokIndiRecord) {
        const long p = ged.NumIndivid++;
        // The record and the index share one stored copy of the identifier.
        // The duplicate test comes before the overflow test.
        const Text id = ExtractPtr(token);
        HashInsertStored(id, RecordRef{'I', static_cast<std::int32_t>(p)});
        if (p >= ged.MAX_INDIVIDUALS)
          Die(1, {"ERROR, INDIVIDUAL TABLE OVERFOW!\n"});
        indi = &ged.individual[static_cast<std::size_t>(p)];
        indi->valid = 'Y';
        indi->tag = 'I';
        indi->index = static_cast<std::int32_t>(p);
        indi->id = id;
      } else if (code == kTokFamRecord) {
        const long p = ged.NumFamily++;
        const Text id = ExtractPtr(token);
        HashInsertStored(id, RecordRef{'F', static_cast<std::int32_t>(p)});
        if (p >= ged.MAX_FAMILIES) Die(1, {"ERROR, family TABLE OVERFOW!\n"});
        fam = &ged.family[static_cast<std::size_t>(p)];
        fam->valid = 'Y';
        fam->tag = 'F';
        fam->index = static_cast<std::int32_t>(p);
        fam->id = id;
      }
    } else if (level == 1) {
      event = Event::kNone;
      switch (code) {
      case kTokBirt:
        if (indi) indi->birth_flag = 'Y';
        if (indi || fam) event = Event::kBirth;
        break;
      case kTokDeat:
        if (indi) indi->deceased = 'Y';
        if (indi || fam) event = Event::kDeath;
        break;
      case kTokMarr:
        if (fam) fam->married = 'Y';
        if (indi || fam) event = Event::kMarriage;
        break;
      case kTokLvg:
        if (indi) indi->deceased = 'N';
        if (indi || fam) ged.Lvg_Flags_Detected = 'Y';
        break;
      case kTokFams:
        if (indi)
          AppendToPool(ged.fams_pool, indi->fams_first, indi->fams_count,
                       ExtractPtr(value));
        break;
      case kTokFamc:
        if (indi) {
          indi->famc = ExtractPtr(value);
          ++indi->famc_count;
        }
        break;
      case kTokSex:
        if (indi) indi->sex = value.empty() ? '\0' : value[0];
        break;
      case kTokName:
        if (indi) indi->name = allocstr(value);
        break;
      case kTokTitl:
        if (indi) indi->title = to_html(value);
        break;
      case kTokHusb:
        if (fam) fam->husband = ExtractPtr(value);
        break;
      case kTokWife:
        if (fam) fam->wife = ExtractPtr(value);
        break;
      case kTokChil:
        if (fam)
          AppendToPool(ged.children_pool, fam->children_first, fam->child_count,
                       ExtractPtr(value));
        break;
      default: break;
      }
    } else if (level == 2 && (indi || fam) &&
               (code == kTokDate || code == kTokPlac)) {
      const bool date = code == kTokDate;
      switch (event) {
      case Event::kBirth:
        if (indi) {
          (date ? indi->birth_date : indi->birth_place) = to_html(value);
        } else if (date) {
          out << "ERROR Birth for Non Individual\n";
        }
        break;
      case Event::kDeath:
        if (indi) {
          (date ? indi->death_date : indi->death_place) = to_html(value);
        } else if (date) {
          out << "ERROR Death for Non Indivdual\n";
        }
        break;
      case Event::kMarriage:
        if (fam) {
          (date ? fam->marriage_date : fam->marriage_place) = to_html(value);
        } else if (date) {
          out << "ERROR Marriage for Non Family\n";
        }
        break;
      case Event::kNone: break;
      }
    }

    level = in.ReadStatment();
    dots.LineRead();
  }
  out << '\n';
  ResolveReferences();
  return 0;
}

}  // namespace kinloom
