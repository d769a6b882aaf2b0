#pragma once

// The compiled message catalogs of po/, built into the program so that
// kinloom stays one file.

#include <span>
#include <string_view>

namespace kinloom {

struct EmbeddedCatalog {
  std::string_view language;  // the catalog's file name: "de", "pt"
  std::string_view mo;        // its bytes, as msgfmt wrote them
};

std::span<const EmbeddedCatalog> EmbeddedCatalogs();

}  // namespace kinloom
