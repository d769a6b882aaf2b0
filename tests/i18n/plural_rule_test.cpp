/*
 * Checks that plural expressions in gettext's syntax parse into a rule that picks the right form
 * index for a count, and that malformed or oversized ones are refused. Parsing yields an optional,
 * so a refusal is an empty result, while evaluating a parsed rule always has to give a number,
 * even for a zero divisor.
 */
#include "i18n/plural_rule.h"

#include <string>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

TEST(PluralRule, EvaluatesTheFormsOfCatalogs) {
  struct Case {
    const char* expression;
    std::uint64_t n;
    std::uint64_t want;
  };
  // For 22, 22%10 is 2 and 22%100 is at least 20, so form 1; for 12 the last digit is also 2, but
  // 12%100 lies between 10 and 19, so form 2.
  constexpr const char* kPolish =
      "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
  const Case kCases[] = {
      {"n != 1", 0, 1},
      {"n != 1", 1, 0},
      {"(n != 1)", 2, 1},
      {"n > 1", 0, 0},
      {"n>1", 1, 0},
      {"n > 1", 2, 1},
      {"0", 7, 0},
      {kPolish, 1, 0},
      {kPolish, 2, 1},
      {kPolish, 4, 1},
      {kPolish, 5, 2},
      {kPolish, 0, 2},
      {kPolish, 12, 2},
      {kPolish, 14, 2},
      {kPolish, 22, 1},
      {kPolish, 25, 2},
      {kPolish, 102, 1},
      {kPolish, 112, 2},
      {kPolish, 1001, 2},
      // Precedence, associativity and the operators gettext allows.
      {"1 + 2 * 3", 0, 7},
      {"(1 + 2) * 3", 0, 9},
      {"10 - 3 - 2", 0, 5},
      {"n / 2 % 3", 10, 2},
      {"n == 1 || n == 2 && 0", 2, 0},
      {"!n", 0, 1},
      {"!!n", 5, 1},
      {"n <= 2", 2, 1},
      {"n >= 3", 2, 0},
      {"n < 2 ? 0 : n < 5 ? 1 : 2", 3, 1},
      {"n < 2 ? 0 : n < 5 ? 1 : 2", 9, 2},
      // Nothing traps: division by zero and unsigned wrap-around.
      {"n / 0", 5, 0},
      {"n % (n - n)", 5, 0},
      {"0 - 1 > 5", 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.expression) + " for " + std::to_string(c.n));
    const std::optional<PluralRule> rule = PluralRule::Parse(c.expression);
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->Evaluate(c.n), c.want);
  }
  EXPECT_EQ(PluralRule().Evaluate(1), 0u);  // English's rule by default
  EXPECT_EQ(PluralRule().Evaluate(3), 1u);
}

TEST(PluralRule, RefusesWhatIsNoExpression) {
  // Balanced and otherwise valid, so only its nesting depth can get it refused; long_chain does
  // the same for length without nesting.
  const std::string deep = std::string(200, '(') + "n" + std::string(200, ')');
  const std::string long_chain = [] {
    std::string s = "n";
    for (int k = 0; k < 5000; ++k) s += "+n";
    return s;
  }();
  for (const std::string& bad :
       {std::string(""), std::string("n +"), std::string("m"), std::string("nn"),
        std::string("n = 1"), std::string("n ? 1"), std::string("1 2"), std::string("(n"),
        std::string("n)"), std::string("n != 1;x"), std::string("99999999999999999999999"),
        std::string(300, '!') + "n", deep, long_chain}) {
    SCOPED_TRACE(bad.substr(0, 40));
    EXPECT_FALSE(PluralRule::Parse(bad).has_value());
  }
}

}  // namespace
}  // namespace kinloom
