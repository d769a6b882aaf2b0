#pragma once

// Control characters in decoded text: U+0000 to U+001F but the tab, U+007F,
// and U+0080 to U+009F. No page and no gendex.txt line may hold one: an HTML
// checker calls them forbidden code points, and gendex readers split on some.

#include <cstddef>
#include <string>
#include <string_view>

namespace kinloom {

// Whether utf8 holds a control character.
bool HasControls(std::string_view utf8);

// utf8 without its control characters; *dropped grows by their number.
std::string DropControls(std::string_view utf8, long* dropped);

}  // namespace kinloom
