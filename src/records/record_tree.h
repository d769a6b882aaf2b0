#pragma once

// One record of the GEDCOM file, read whole into a small tree: a node for
// each line with its level, tag, identifier and value, CONT and CONC lines
// joined into the value they continue. A person's page needs everything the
// record holds, so the record is read again from its offset when the page is
// written rather than kept in memory for the whole run.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kinloom {

// How "@@" in a value is read. GEDCOM 7 escapes only a value's leading '@';
// GEDCOM 5.5.1 doubles every '@' of a text.
enum class AtSignRule { kLeading, kEveryDoubled };

class RecordTree {
 public:
  static constexpr int kNone = -1;

  bool empty() const { return nodes_.empty(); }
  std::size_t size() const { return nodes_.size(); }
  // The record's first line, kNone for an empty tree.
  int root() const { return nodes_.empty() ? kNone : 0; }

  // The level as the file writes it (a jump of several levels is kept).
  int Level(int n) const { return nodes_[Index(n)].level; }
  std::string_view Tag(int n) const { return Slice(nodes_[Index(n)].tag); }
  // The identifier of the line's record, without its '@' signs.
  std::string_view Xref(int n) const { return Slice(nodes_[Index(n)].xref); }
  // The value with its CONT lines as line breaks and CONC lines appended; for
  // a pointer the identifier it names, empty for the null pointer @VOID@.
  std::string_view Value(int n) const { return Slice(nodes_[Index(n)].value); }
  bool IsPointer(int n) const { return nodes_[Index(n)].pointer; }
  bool HasValue(int n) const { return IsPointer(n) || !Value(n).empty(); }

  int Parent(int n) const { return nodes_[Index(n)].parent; }
  int FirstChild(int n) const { return nodes_[Index(n)].first_child; }
  int NextSibling(int n) const { return nodes_[Index(n)].next_sibling; }
  // The first child of n with tag, kNone without one.
  int Child(int n, std::string_view tag) const;
  // The value of that child, empty without one.
  std::string_view ChildValue(int n, std::string_view tag) const;

  class ChildIterator {
   public:
    ChildIterator(const RecordTree* tree, int n) : tree_(tree), n_(n) {}
    int operator*() const { return n_; }
    ChildIterator& operator++() {
      n_ = tree_->NextSibling(n_);
      return *this;
    }
    bool operator!=(const ChildIterator& o) const { return n_ != o.n_; }

   private:
    const RecordTree* tree_;
    int n_;
  };
  struct ChildRange {
    ChildIterator b, e;
    ChildIterator begin() const { return b; }
    ChildIterator end() const { return e; }
  };
  // for (int c : tree.Children(n)) ...
  ChildRange Children(int n) const {
    return {ChildIterator(this, n == kNone ? kNone : FirstChild(n)), ChildIterator(this, kNone)};
  }

  // Lines of the record's text that had no level or no tag, and were passed
  // over.
  long skipped_lines() const { return skipped_lines_; }

 private:
  friend RecordTree ParseRecord(std::string_view text, AtSignRule rule);
  struct Span {
    std::size_t at = 0;
    std::size_t len = 0;
  };
  struct Node {
    int level = 0;
    int parent = kNone;
    int first_child = kNone;
    int next_sibling = kNone;
    bool pointer = false;
    Span tag, xref, value;
  };
  static std::size_t Index(int n) { return static_cast<std::size_t>(n); }
  std::string_view Slice(Span s) const { return std::string_view(text_).substr(s.at, s.len); }

  std::vector<Node> nodes_;
  std::string text_;  // every tag, identifier and value, end to end
  long skipped_lines_ = 0;
};

// One line of a GEDCOM file cut into its parts (no decoding). False for a line
// without a level or a tag.
struct GedcomLine {
  int level = 0;
  std::string_view xref;  // without the '@' signs
  std::string_view tag;
  std::string_view value;  // as written, behind the one delimiter
};
bool CutLine(std::string_view line, GedcomLine& out);

// The record whose first line starts text: that line and every line behind it
// of a higher level, up to the first line of its level or lower (or the end
// of text). Lines end with LF; a CR before it is dropped. The depth of the
// tree is that of the text: nothing here recurses.
RecordTree ParseRecord(std::string_view text, AtSignRule rule = AtSignRule::kLeading);

// The rule of the file whose header this is: GEDCOM 7 when its GEDC VERS
// starts with "7", else 5.5.1's.
AtSignRule AtSignRuleOf(const RecordTree& head);

// A line's value as the file means it, its escaped '@' signs read by rule;
// appended to out.
void AppendAtSignsDecoded(std::string& out, std::string_view value, AtSignRule rule);

}  // namespace kinloom
