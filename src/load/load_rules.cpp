/*
 * Builds the two sets of loading rules, each starting from the defaults of LoadRules and
 * overriding what differs.
 */
#include "load/load_rules.h"

#include <utility>

#include "utils/charset.h"

namespace kinloom {

// Sets page_text alone, because its default is null and LoadLines calls it without a test; the
// other defaults already are the dialogue's rules.
LoadRules ClassicLoadRules() {
  LoadRules rules;
  rules.page_text = to_html;
  return rules;
}

LoadRules BatchLoadRules(ReferenceRule references, Text (*page_text)(std::string_view),
                         std::string file) {
  LoadRules rules;
  rules.lines = LineRules{kWholeLine, true, true};
  rules.records = RecordRule::kTag;
  rules.values = ValueRule::kFirstWins;
  rules.references = references;
  rules.page_text = page_text != nullptr ? page_text : to_html;
  rules.warn_skipped_lines = true;
  rules.longest_name = kLongestName;
  rules.longest_page_value = kLongestPageValue;
  rules.drop_controls = true;
  rules.decode_at_signs = true;
  rules.keep_unidentified = true;
  rules.void_pointer = true;
  rules.join_one_sided = true;
  rules.file = std::move(file);
  rules.keep_file_facts = true;
  return rules;
}

}  // namespace kinloom
