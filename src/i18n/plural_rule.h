#pragma once

// The Plural-Forms expression of a message catalog ("n != 1", "n > 1",
// "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2"): the C
// subset that gettext allows, read once and evaluated for each count.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kinloom {

class PluralRule {
 public:
  // The rule of English and of catalogs that name none: n != 1.
  PluralRule();

  // Reads an expression in n of numbers, parentheses, ?:, ||, &&, ==, !=,
  // <, >, <=, >=, +, -, *, /, % and !. Nothing else is taken: a name other
  // than n, a missing operand or nesting beyond a sane depth gives nullopt.
  static std::optional<PluralRule> Parse(std::string_view expression);

  // The form's index for n, with gettext's unsigned arithmetic; a division
  // by zero gives 0 rather than trapping.
  std::uint64_t Evaluate(std::uint64_t n) const;

 private:
  enum class Op : std::uint8_t {
    kN,
    kNumber,
    kNot,
    kMul,
    kDiv,
    kMod,
    kAdd,
    kSub,
    kLess,
    kGreater,
    kLessEq,
    kGreaterEq,
    kEq,
    kNotEq,
    kAnd,
    kOr,
    kIf,
  };
  struct Node {
    Op op;
    std::uint64_t value = 0;              // kNumber
    std::int32_t a = -1, b = -1, c = -1;  // operands, as positions in nodes_
  };
  friend class PluralParser;

  std::uint64_t Eval(std::int32_t node, std::uint64_t n) const;

  std::vector<Node> nodes_;
  std::int32_t root_ = 0;
};

}  // namespace kinloom
