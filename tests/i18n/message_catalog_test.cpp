#include "i18n/message_catalog.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/embedded_catalogs.h"
#include "i18n/placeholders.h"
#include "i18n/pot_entries.h"

namespace kinloom {
namespace {

// The languages that ship a catalog, and every one of them in po/.
const std::set<std::string> kLanguages = {"de", "es", "fr", "it", "nl", "pl", "pt"};

TEST(Catalog, ChoosesTheBestCatalogForATag) {
  struct Case {
    const char* tag;
    const char* language;
    bool fell_back;
  };
  const Case kCases[] = {
      {"de", "de", false},        {"de-AT", "de", false},  {"DE-at", "de", false},
      {"de_CH", "de", false},     {"pt-BR", "pt", false},  {"fr-CA", "fr", false},
      {"nl-BE", "nl", false},     {"es-419", "es", false}, {"sr-Latn-RS", "en", true},
      {"zh-Hant-TW", "en", true}, {"pl", "pl", false},     {"it-CH", "it", false},
      {"en", "en", false},        {"en-GB", "en", false},  {"EN-us", "en", false},
      {"da", "en", true},         {"", "en", true},        {"d", "en", true},
      {"-de", "en", true},        {"deu", "en", true},     {"x-de", "en", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tag);
    const Catalog catalog = ForLanguage(c.tag);
    EXPECT_EQ(catalog.Language(), c.language);
    EXPECT_EQ(catalog.FellBack(), c.fell_back);
  }
  EXPECT_EQ(ForLanguage("DE_at").Tag(),
            "de-at");  // what the page's lang and ICU are given
  EXPECT_EQ(ForLanguage("de-AT").TranslateIn("fact", "Birth"), "Geburt");
  EXPECT_EQ(ForLanguage("pt-BR").TranslateIn("fact", "Death"), "Óbito");
  // English and the fallback give the ids back.
  for (const char* tag : {"en", "da"}) {
    const Catalog english = ForLanguage(tag);
    EXPECT_EQ(english.TranslateIn("fact", "Birth"), "Birth");
    EXPECT_EQ(english.TranslatePlural("{n} person", "{n} people", 1), "{n} person");
    EXPECT_EQ(english.TranslatePlural("{n} person", "{n} people", 0), "{n} people");
  }
}

TEST(Catalog, ContextsKeepLikeWordsApart) {
  const Catalog de = ForLanguage("de");
  EXPECT_EQ(de.TranslateIn("letter", "Other"), "Andere");
  EXPECT_EQ(de.Translate("Surname list"), "Familiennamen");
  EXPECT_EQ(de.TranslateIn("link", "surname list"), "Liste der Familiennamen");
  // A word looked up without its context, or one the catalog lacks, is the id.
  EXPECT_EQ(de.Translate("Birth"), "Birth");
  EXPECT_EQ(de.TranslateIn("fact", "Witchcraft trial"), "Witchcraft trial");
  EXPECT_FALSE(de.Has("", "Birth"));
  EXPECT_TRUE(de.Has("fact", "Birth"));
}

TEST(Catalog, PluralFormsFollowEachLanguage) {
  struct Case {
    const char* tag;
    std::uint64_t n;
    const char* want;
  };
  const Case kCases[] = {
      {"de", 0, "0 Personen"}, {"de", 1, "1 Person"},    {"de", 2, "2 Personen"},
      {"fr", 0, "0 personne"}, {"fr", 1, "1 personne"},  {"fr", 2, "2 personnes"},
      {"nl", 1, "1 persoon"},  {"nl", 7, "7 personen"},  {"es", 0, "0 personas"},
      {"it", 1, "1 persona"},  {"it", 3, "3 persone"},   {"pt", 1, "1 pessoa"},
      {"pt", 0, "0 pessoas"},  {"pl", 1, "1 osoba"},     {"pl", 3, "3 osoby"},
      {"pl", 5, "5 osób"},     {"pl", 13, "13 osób"},    {"pl", 22, "22 osoby"},
      {"pl", 0, "0 osób"},     {"pl", 104, "104 osoby"}, {"pl", 111, "111 osób"},
      {"da", 1, "1 person"},   {"da", 2, "2 people"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.n));
    const std::string_view form =
        ForLanguage(c.tag).TranslatePlural("{n} person", "{n} people", c.n);
    EXPECT_EQ(FillPlaceholders(form, {{"n", std::to_string(c.n)}}), c.want);
  }
  EXPECT_EQ(ForLanguage("pl").PluralCount(), 3u);
  EXPECT_EQ(ForLanguage("pl").TranslatePlural("{n} person found.", "{n} people found.", 2),
            "Znaleziono {n} osoby.");
}

// The template and the catalogs: a missing, empty or fuzzy translation (which
// msgfmt leaves out of the compiled catalog) fails here, as does a
// translation that loses, adds or renames a placeholder.
TEST(Catalog, EveryCatalogTranslatesTheWholeTemplate) {
  const std::vector<testing::PotEntry> entries =
      testing::ReadPotEntries(std::string(KINLOOM_PO_DIR) + "/kinloom.pot");
  ASSERT_GT(entries.size(), 150u);

  std::set<std::string> embedded;
  for (const EmbeddedCatalog& c : EmbeddedCatalogs()) embedded.emplace(c.language);
  EXPECT_EQ(embedded, kLanguages);

  for (const std::string& language : kLanguages) {
    const Catalog catalog = ForLanguage(language);
    ASSERT_EQ(catalog.Language(), language);
    for (const testing::PotEntry& e : entries) {
      SCOPED_TRACE(language + ": " + e.context + " | " + e.msgid);
      EXPECT_FALSE(e.fuzzy);
      EXPECT_TRUE(catalog.Has(e.context, e.msgid));
      const auto want = PlaceholdersOf(e.msgid);
      if (e.msgid_plural.empty()) {
        EXPECT_EQ(PlaceholdersOf(catalog.TranslateIn(e.context, e.msgid)), want);
        continue;
      }
      EXPECT_EQ(PlaceholdersOf(e.msgid_plural), want);
      // 1, 2 and 5 reach every form of these languages (Polish has three).
      for (const std::uint64_t n : {1u, 2u, 5u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PlaceholdersOf(catalog.TranslatePluralIn(e.context, e.msgid, e.msgid_plural, n)),
                  want);
      }
    }
  }
}

TEST(Catalog, TheTemplateNamesEveryWordOnce) {
  const std::vector<testing::PotEntry> entries =
      testing::ReadPotEntries(std::string(KINLOOM_PO_DIR) + "/kinloom.pot");
  std::set<std::pair<std::string, std::string>> seen;
  for (const testing::PotEntry& e : entries) {
    EXPECT_TRUE(seen.emplace(e.context, e.msgid).second) << e.context << " | " << e.msgid;
  }
  // The labels the person pages will need are there.
  for (const char* fact : {"Birth", "Christening", "Burial", "Bar Mitzvah", "Marriage licence",
                           "Divorce filed", "Physical description", "Social security number"}) {
    EXPECT_TRUE(seen.count({"fact", fact})) << fact;
  }
}

// A word that a catalog holds and the template lacks is dead: its page
// never asks for it.
TEST(Catalog, NoCatalogHoldsWordsTheTemplateLacks) {
  const auto keys = [](const std::string& file) {
    std::set<std::pair<std::string, std::string>> out;
    for (const testing::PotEntry& e :
         testing::ReadPotEntries(std::string(KINLOOM_PO_DIR) + "/" + file))
      out.emplace(e.context, e.msgid);
    return out;
  };
  const auto template_keys = keys("kinloom.pot");
  for (const std::string& language : kLanguages) {
    EXPECT_EQ(keys(language + ".po"), template_keys) << language;
  }
}

// A compiled catalog written by hand, in either byte order: a header entry
// and the given entries, each as (original, translation) with msgfmt's
// encodings of contexts (\x04) and plural forms (\0).
std::string MakeMo(std::vector<std::pair<std::string, std::string>> entries, bool big_endian) {
  std::sort(entries.begin(), entries.end());
  const auto word = [big_endian](std::string& out, std::uint32_t w) {
    for (int k = 0; k < 4; ++k) {
      const int shift = big_endian ? 8 * (3 - k) : 8 * k;
      out += static_cast<char>((w >> shift) & 0xff);
    }
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  std::string head, strings;
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  const std::uint32_t data = translations + 8 * n;
  word(head, 0x950412de);
  word(head, 0);
  word(head, n);
  word(head, originals);
  word(head, translations);
  word(head, 0);
  word(head, 0);
  std::string table_o, table_t;
  for (int side = 0; side < 2; ++side) {
    for (const auto& [o, t] : entries) {
      const std::string& s = side == 0 ? o : t;
      word(side == 0 ? table_o : table_t, static_cast<std::uint32_t>(s.size()));
      word(side == 0 ? table_o : table_t, static_cast<std::uint32_t>(data + strings.size()));
      strings += s;
      strings += '\0';
    }
  }
  return head + table_o + table_t + strings;
}

TEST(Catalog, ReadsCompiledCatalogsOfEitherByteOrder) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"",
       "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=3; "
       "plural=n%3;\n"},
      {"Birth", "born"},
      {std::string("fact\x04") + "Birth", "Geburt"},
      {std::string("{n} tree\0{n} trees", 18), std::string("{n} a\0{n} b\0{n} c", 17)},
  };
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian);
    std::string error;
    const std::optional<Catalog> c = Catalog::FromMo("xx", MakeMo(entries, big_endian), &error);
    ASSERT_TRUE(c.has_value()) << error;
    EXPECT_EQ(c->Language(), "xx");
    EXPECT_EQ(c->Translate("Birth"), "born");
    EXPECT_EQ(c->TranslateIn("fact", "Birth"), "Geburt");
    EXPECT_EQ(c->PluralCount(), 3u);
    EXPECT_EQ(c->TranslatePlural("{n} tree", "{n} trees", 4), "{n} b");
    EXPECT_EQ(c->TranslatePlural("{n} tree", "{n} trees", 5), "{n} c");
    EXPECT_TRUE(c->Has("", "{n} tree"));
    // A plain entry asked for a plural, and a plural entry without all its
    // forms, give English rather than a wrong form.
    EXPECT_EQ(c->TranslatePlural("Birth", "Births", 2), "Births");
  }
  // The header's fields in the other order.
  const std::optional<Catalog> reordered = Catalog::FromMo(
      "xx", MakeMo({{"", "Plural-Forms: plural=n>1 ;nplurals=2\n"},
                    {std::string("{n} tree\0{n} trees", 18), std::string("{n} a\0{n} b", 11)}},
                   false));
  ASSERT_TRUE(reordered.has_value());
  EXPECT_EQ(reordered->TranslatePlural("{n} tree", "{n} trees", 0), "{n} a");
  EXPECT_EQ(reordered->TranslatePlural("{n} tree", "{n} trees", 2), "{n} b");
  // A plural rule that picks a form the catalog does not have.
  const std::optional<Catalog> short_forms = Catalog::FromMo(
      "xx", MakeMo({{"", "Plural-Forms: nplurals=2; plural=n;\n"},
                    {std::string("{n} tree\0{n} trees", 18), std::string("{n} a\0{n} b", 11)}},
                   false));
  ASSERT_TRUE(short_forms.has_value());
  EXPECT_EQ(short_forms->TranslatePlural("{n} tree", "{n} trees", 1), "{n} b");
  EXPECT_EQ(short_forms->TranslatePlural("{n} tree", "{n} trees", 7), "{n} trees");
}

TEST(Catalog, RefusesBytesThatAreNoCompiledCatalog) {
  const std::string good = MakeMo({{"Birth", "Geburt"}}, false);
  std::string wrong_magic = good;
  wrong_magic[0] = 'x';
  std::string tables_outside = good;
  tables_outside[12] = '\x7f';  // the originals' table far past the end
  std::string string_outside = good;
  string_outside[32] = '\x7f';  // the first original's offset past the end
  std::string revision = good;
  revision[7] = '\x02';
  const std::string bad_plural =
      MakeMo({{"", "Plural-Forms: nplurals=2; plural=n ? ;\n"}, {"a", "b"}}, false);
  for (const std::string& bytes :
       {std::string(), std::string("\xde\x12\x04\x95", 4), wrong_magic, tables_outside,
        string_outside, revision, bad_plural, good.substr(0, good.size() - 3)}) {
    std::string error;
    EXPECT_FALSE(Catalog::FromMo("xx", bytes, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace kinloom
