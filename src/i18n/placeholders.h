#pragma once

// The named parts of a message, "{n} people found", filled in once the
// catalog has chosen the words around them, so that each language orders
// them its own way.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinloom {

using PlaceholderValue = std::pair<std::string_view, std::string_view>;  // name, text

// The pattern with every {name} of values replaced by its text; braces that
// name nothing given stay as they are. A text is put in once, never read again.
std::string FillPlaceholders(std::string_view pattern,
                             std::initializer_list<PlaceholderValue> values);

// A message of the catalog in page form: escaped for UTF-8 pages, then each
// {name} filled with page-form HTML.
std::string PageWords(std::string_view message, std::initializer_list<PlaceholderValue> html = {});

// The names of a pattern's placeholders ({name}: letters, digits and '_'),
// sorted, with repeats, so that two patterns can be compared.
std::vector<std::string_view> PlaceholdersOf(std::string_view pattern);

}  // namespace kinloom
