/*
 * Cuts GEDCOM lines into their parts and builds a record's tree from them. ParseRecord works in
 * two passes: the first cuts each line with CutLine, links the nodes by number and chains the
 * continuation lines to the value they extend; the second copies tags, identifiers and decoded
 * values into the tree's one string. The cut lines are views into the caller's text, which must
 * last until ParseRecord returns, but the finished tree no longer needs it.
 */
#include "records/record_tree.h"

#include "utils/strings.h"

namespace kinloom {

namespace {

constexpr int kLevelCap = 1'000'000;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// "@X@" names a record; "@VOID@" is the null pointer. A value that starts
// with "@#" is a date's calendar escape and "@@" an escaped '@'.
bool IsPointer(std::string_view v) {
  if (v.size() < 3 || v.front() != '@' || v.back() != '@') return false;
  if (v[1] == '@' || v[1] == '#') return false;
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] == '@' || IsBlank(v[i])) return false;
  }
  return true;
}

// Under kEveryDoubled each pair leaves one '@', so "a@@b@@@@c" becomes "a@b@@c" and a single '@'
// stays. Under kLeading only a pair at the very start is reduced: "@@x@@y" becomes "@x@@y".
void AppendDecoded(std::string& out, std::string_view v, AtSignRule rule) {
  if (rule == AtSignRule::kEveryDoubled) {
    for (std::size_t at = 0;;) {
      const std::size_t pair = v.find("@@", at);
      if (pair == std::string_view::npos) {
        out.append(v.substr(at));
        return;
      }
      out.append(v.substr(at, pair + 1 - at));
      at = pair + 2;
    }
  }
  if (v.size() >= 2 && v[0] == '@' && v[1] == '@') v.remove_prefix(1);
  out += v;
}

// A CONT or CONC line, chained by its index in conts. The lines of one value need not be
// neighbours there, since a child with continuations of its own may stand between them, and an
// index survives the vector's growth.
struct Continuation {
  std::string_view value;
  bool new_line = false;
  int next = RecordTree::kNone;
};

}  // namespace

bool CutLine(std::string_view line, GedcomLine& out) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size() || !IsAsciiDigit(static_cast<unsigned char>(line[i]))) return false;
  long level = 0;
  while (i < line.size() && IsAsciiDigit(static_cast<unsigned char>(line[i]))) {
    level = level * 10 + (line[i] - '0');
    // Clamped after every digit, so the value before clamping stays within 10,000,009 and cannot
    // overflow.
    if (level > kLevelCap) level = kLevelCap;
    ++i;
  }
  if (i == line.size() || !IsBlank(line[i])) return false;
  while (i < line.size() && IsBlank(line[i])) ++i;
  out = GedcomLine{};
  out.level = static_cast<int>(level);
  if (i < line.size() && line[i] == '@') {
    std::size_t end = i + 1;
    while (end < line.size() && line[end] != '@' && !IsBlank(line[end])) ++end;
    out.xref = line.substr(i + 1, end - i - 1);
    // The closing '@' may be missing: "0 @I1 INDI" still gives the identifier I1 and the tag INDI.
    if (end < line.size() && line[end] == '@') ++end;
    i = end;
    while (i < line.size() && IsBlank(line[i])) ++i;
  }
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  out.tag = line.substr(i, end - i);
  if (out.tag.empty()) return false;
  // Just one delimiter is dropped, so further blanks belong to the value: "1 NOTE  two" gives "
  // two".
  if (end < line.size()) out.value = line.substr(end + 1);
  return true;
}

int RecordTree::Child(int n, std::string_view tag) const {
  for (int c : Children(n)) {
    if (Tag(c) == tag) return c;
  }
  return kNone;
}

std::string_view RecordTree::ChildValue(int n, std::string_view tag) const {
  const int c = Child(n, tag);
  return c == kNone ? std::string_view() : Value(c);
}

RecordTree ParseRecord(std::string_view text, AtSignRule rule) {
  RecordTree tree;
  struct Cut {
    GedcomLine line;
    int first_cont = RecordTree::kNone;
    int last_cont = RecordTree::kNone;
  };
  std::vector<Cut> cuts;
  std::vector<Continuation> conts;
  std::vector<int> open;  // the nodes whose subtree the next line may join
  std::vector<int> last_child;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view raw = text.substr(pos, nl - pos);
    pos = nl + 1;
    GedcomLine line;
    if (!CutLine(raw, line)) {
      ++tree.skipped_lines_;
      continue;
    }
    if (!cuts.empty() && line.level <= cuts.front().line.level) break;
    // Leaves the nearest earlier node of a lower level on top, which becomes the parent. For
    // levels 0, 1, 2, 1 the last line pops the 2 and the first 1 and joins the 0; a jump from 0 to
    // 3 needs no popping.
    while (!open.empty() && cuts[RecordTree::Index(open.back())].line.level >= line.level) {
      open.pop_back();
    }
    const bool cont = line.tag == "CONT";
    // open is empty only until the first node is made, so a CONT or CONC that comes first becomes
    // an ordinary node.
    if ((cont || line.tag == "CONC") && !open.empty()) {
      Cut& target = cuts[RecordTree::Index(open.back())];
      const int c = static_cast<int>(conts.size());
      conts.push_back({line.value, cont});
      if (target.last_cont == RecordTree::kNone) {
        target.first_cont = c;
      } else {
        conts[RecordTree::Index(target.last_cont)].next = c;
      }
      target.last_cont = c;
      continue;
    }
    const int n = static_cast<int>(cuts.size());
    RecordTree::Node node;
    node.level = line.level;
    if (!open.empty()) {
      node.parent = open.back();
      int& last = last_child[RecordTree::Index(node.parent)];
      if (last == RecordTree::kNone) {
        tree.nodes_[RecordTree::Index(node.parent)].first_child = n;
      } else {
        tree.nodes_[RecordTree::Index(last)].next_sibling = n;
      }
      last = n;
    }
    tree.nodes_.push_back(node);
    last_child.push_back(RecordTree::kNone);
    cuts.push_back({line});
    open.push_back(n);
  }

  std::string& out = tree.text_;
  out.reserve(text.size());  // the parts are never longer than the lines
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const Cut& cut = cuts[i];
    RecordTree::Node& node = tree.nodes_[i];
    // Offsets rather than views, so that they still hold when the tree, and text_ with it, is
    // copied or moved.
    node.tag = {out.size(), cut.line.tag.size()};
    out += cut.line.tag;
    node.xref = {out.size(), cut.line.xref.size()};
    out += cut.line.xref;
    const std::size_t value_at = out.size();
    // Some programs leave blanks behind a pointer.
    const std::string_view trimmed = TrimBlanks(cut.line.value);
    if (cut.first_cont == RecordTree::kNone && IsPointer(trimmed)) {
      node.pointer = true;
      const std::string_view id = trimmed.substr(1, trimmed.size() - 2);
      // The null pointer keeps an empty value but is still marked as a pointer, so HasValue is
      // true for it.
      if (id != "VOID") out += id;
    } else {
      AppendDecoded(out, cut.line.value, rule);
      for (int c = cut.first_cont; c != RecordTree::kNone;) {
        const Continuation& k = conts[RecordTree::Index(c)];
        if (k.new_line) out += '\n';
        AppendDecoded(out, k.value, rule);
        c = k.next;
      }
    }
    node.value = {value_at, out.size() - value_at};
  }
  return tree;
}

// A missing GEDC or VERS needs no test of its own: Child gives kNone, whose range of children is
// empty, and the version comes out empty, which means kEveryDoubled.
AtSignRule AtSignRuleOf(const RecordTree& head) {
  if (head.empty()) return AtSignRule::kEveryDoubled;
  const std::string_view version = head.ChildValue(head.Child(head.root(), "GEDC"), "VERS");
  return !version.empty() && version.front() == '7' ? AtSignRule::kLeading
                                                    : AtSignRule::kEveryDoubled;
}

void AppendAtSignsDecoded(std::string& out, std::string_view value, AtSignRule rule) {
  AppendDecoded(out, value, rule);
}

}  // namespace kinloom
