#pragma once

// The files of assets/ (stylesheet, search script), built into the program.

#include <string_view>

namespace kinloom {

// The bytes of the asset of that file name; empty when there is none.
std::string_view Asset(std::string_view name);

}  // namespace kinloom
