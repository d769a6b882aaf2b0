#pragma once

// How a level-0 line is told to open an individual or a family record, the
// same in both passes so that pass 2 finds the records pass 1 counted.

#include <string_view>

#include "load/load_rules.h"
#include "parser/tokenizer.h"

namespace kinloom {

// kTokIndiRecord, kTokFamRecord or kTokOther for the level-0 line whose token
// was just cut; by the tag rule the value is taken (GetEol), so a caller that
// wants it takes it from value. By the tag rule a record without identifier
// ("0 INDI") counts where the rules keep such records; its token is the tag.
inline int RecordCode(const LoadRules& rules, std::string_view token, GedReader& in,
                      std::string_view* value = nullptr) {
  if (rules.records == RecordRule::kSubstring) {
    const int code = token.empty() ? kTokOther : TokenType(token, in.parser_line());
    if (value != nullptr) *value = in.GetEol();
    return code;
  }
  const std::string_view v = in.GetEol();
  if (value != nullptr) *value = v;
  if (token.size() < 2 || token[0] != '@') {
    if (!rules.keep_unidentified) return kTokOther;
    if (token == "INDI") return kTokIndiRecord;
    if (token == "FAM") return kTokFamRecord;
    return kTokOther;
  }
  const std::string_view tag = v.substr(0, v.find(' '));
  if (tag == "INDI") return kTokIndiRecord;
  if (tag == "FAM") return kTokFamRecord;
  return kTokOther;
}

}  // namespace kinloom
