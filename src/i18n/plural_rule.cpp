/*
 * Turns a plural expression into a flat list of nodes and computes a form's index from it for each
 * count. The parser adds a node after its operands and hands back its position, so in a finished
 * rule the operands sit before the node that uses them. A failure sets one flag, which ends the
 * operator loops and makes Run refuse the result. Evaluation starts at the root and changes
 * nothing in the rule.
 */
#include "i18n/plural_rule.h"

#include <initializer_list>
#include <limits>
#include <utility>

namespace kinloom {

// Recursive descent over the C grammar, lowest precedence first. The depth
// bound keeps a hostile expression from exhausting the stack, in reading and
// in evaluating alike (a tree is never deeper than the parse that built it).
class PluralParser {
 public:
  explicit PluralParser(std::string_view s, PluralRule& rule) : s_(s), rule_(rule) {}

  bool Run() {
    const std::int32_t root = Ternary();
    Skip();
    // Text left over is refused too: "n 1" stops at position 2 of 3.
    if (failed_ || pos_ != s_.size()) return false;
    rule_.root_ = root;
    return true;
  }

 private:
  using Op = PluralRule::Op;
  static constexpr int kMaxDepth = 64;

  void Skip() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }
  bool Eat(std::string_view token) {
    Skip();
    // Apart from the blanks skipped, a failed match leaves the position alone, so callers can try
    // one token after another. pos_ stays within the size, so at the end substr gives an empty
    // view and does not throw.
    if (s_.substr(pos_, token.size()) != token) return false;
    // "<" must not take the first half of "<=", nor "=" of "==" stand alone.
    if (token.size() == 1 && (token == "<" || token == ">" || token == "!") &&
        pos_ + 1 < s_.size() && s_[pos_ + 1] == '=') {
      return false;
    }
    pos_ += token.size();
    return true;
  }
  std::int32_t Add(Op op, std::int32_t a = -1, std::int32_t b = -1, std::int32_t c = -1,
                   std::uint64_t value = 0) {
    rule_.nodes_.push_back({op, value, a, b, c});
    return static_cast<std::int32_t>(rule_.nodes_.size() - 1);
  }
  // The 0 is no real node; failed_ keeps it from becoming the root.
  std::int32_t Fail() {
    failed_ = true;
    return 0;
  }

  std::int32_t Ternary() {
    // Ternary and Unary both count, so a pair of parentheses costs two levels: "n" reaches 2 and
    // "(n)" reaches 4.
    if (++depth_ > kMaxDepth) return Fail();
    const std::int32_t cond = Or();
    std::int32_t result = cond;
    if (!failed_ && Eat("?")) {
      const std::int32_t yes = Ternary();
      if (!Eat(":")) return Fail();
      // The last operand is a whole ternary, so chains group to the right: n==1 ? 0 : n==2 ? 1 : 2
      // means n==1 ? 0 : (n==2 ? 1 : 2).
      const std::int32_t no = Ternary();
      result = Add(Op::kIf, cond, yes, no);
    }
    --depth_;
    return result;
  }
  // One level of left-associative operators: next reads the operands from the level that binds
  // tighter, and the result so far becomes the left operand of the following operator. "n-1-2" is
  // read as (n-1)-2, which is 2 for n = 5.
  template <typename Next>
  std::int32_t Binary(Next next, std::initializer_list<std::pair<std::string_view, Op>> ops) {
    std::int32_t left = (this->*next)();
    while (!failed_) {
      bool matched = false;
      for (const auto& [token, op] : ops) {
        if (Eat(token)) {
          const std::int32_t right = (this->*next)();
          left = Add(op, left, right);
          matched = true;
          break;
        }
      }
      if (!matched) break;
      // A chain such as n+n+n grows in this loop without nesting the parse, so its length is held
      // by the node count and not by kMaxDepth.
      if (rule_.nodes_.size() > 1024) return Fail();
    }
    return left;
  }
  std::int32_t Or() { return Binary(&PluralParser::And, {{"||", Op::kOr}}); }
  std::int32_t And() { return Binary(&PluralParser::Equality, {{"&&", Op::kAnd}}); }
  std::int32_t Equality() {
    return Binary(&PluralParser::Relation, {{"==", Op::kEq}, {"!=", Op::kNotEq}});
  }
  std::int32_t Relation() {
    return Binary(
        &PluralParser::Sum,
        {{"<=", Op::kLessEq}, {">=", Op::kGreaterEq}, {"<", Op::kLess}, {">", Op::kGreater}});
  }
  std::int32_t Sum() { return Binary(&PluralParser::Product, {{"+", Op::kAdd}, {"-", Op::kSub}}); }
  std::int32_t Product() {
    return Binary(&PluralParser::Unary, {{"*", Op::kMul}, {"/", Op::kDiv}, {"%", Op::kMod}});
  }
  std::int32_t Unary() {
    if (++depth_ > kMaxDepth) return Fail();
    std::int32_t result;
    if (Eat("!")) {
      // "!" takes another Unary, so it can repeat and binds tighter than the binary operators:
      // "!n%2" means (!n)%2.
      result = Add(Op::kNot, Unary());
    } else {
      result = Primary();
    }
    --depth_;
    return result;
  }
  std::int32_t Primary() {
    Skip();
    if (pos_ >= s_.size()) return Fail();
    const char c = s_[pos_];
    if (c == 'n') {
      ++pos_;
      // A longer word such as "n1" is another name, not n followed by something.
      if (pos_ < s_.size() && (IsWordChar(s_[pos_]))) return Fail();
      return Add(Op::kN);
    }
    if (c >= '0' && c <= '9') {
      std::uint64_t value = 0;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
        const auto digit = static_cast<std::uint64_t>(s_[pos_] - '0');
        // Tested before multiplying, which would wrap around: 18446744073709551615 is still taken,
        // and 18446744073709551616 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return Fail();
        value = value * 10 + digit;
        ++pos_;
      }
      return Add(Op::kNumber, -1, -1, -1, value);
    }
    if (c == '(') {
      ++pos_;
      const std::int32_t inner = Ternary();
      if (!Eat(")")) return Fail();
      return inner;
    }
    return Fail();
  }
  static bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }

  std::string_view s_;
  PluralRule& rule_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

PluralRule::PluralRule() {
  // The nodes of n != 1: position 0 is n, 1 is the number 1, and 2 compares the two. The first 0
  // of the last node is only its unused value.
  nodes_ = {{Op::kN}, {Op::kNumber, 1}, {Op::kNotEq, 0, 0, 1}};
  root_ = 2;
}

std::optional<PluralRule> PluralRule::Parse(std::string_view expression) {
  PluralRule rule;
  rule.nodes_.clear();
  PluralParser parser(expression, rule);
  if (!parser.Run()) return std::nullopt;
  return rule;
}

std::uint64_t PluralRule::Evaluate(std::uint64_t n) const {
  return Eval(root_, n);
}

std::uint64_t PluralRule::Eval(std::int32_t node, std::uint64_t n) const {
  const Node& x = nodes_[static_cast<std::size_t>(node)];
  // Operands are evaluated on demand, so &&, || and ?: skip the side they do not need, as in C.
  const auto a = [&] { return Eval(x.a, n); };
  const auto b = [&] { return Eval(x.b, n); };
  switch (x.op) {
  case Op::kN: return n;
  case Op::kNumber: return x.value;
  case Op::kNot: return a() == 0 ? 1 : 0;
  case Op::kMul: return a() * b();
  case Op::kDiv: {
    const std::uint64_t d = b();
    return d == 0 ? 0 : a() / d;
  }
  case Op::kMod: {
    const std::uint64_t d = b();
    return d == 0 ? 0 : a() % d;
  }
  case Op::kAdd: return a() + b();
  // Wraps below zero: for n = 1, n-2 is 18446744073709551614 + 1, a very large form index or
  // operand and not -1.
  case Op::kSub: return a() - b();
  case Op::kLess: return a() < b() ? 1 : 0;
  case Op::kGreater: return a() > b() ? 1 : 0;
  case Op::kLessEq: return a() <= b() ? 1 : 0;
  case Op::kGreaterEq: return a() >= b() ? 1 : 0;
  case Op::kEq: return a() == b() ? 1 : 0;
  case Op::kNotEq: return a() != b() ? 1 : 0;
  case Op::kAnd: return a() != 0 && b() != 0 ? 1 : 0;
  case Op::kOr: return a() != 0 || b() != 0 ? 1 : 0;
  case Op::kIf: return a() != 0 ? b() : Eval(x.c, n);
  }
  return 0;
}

}  // namespace kinloom
