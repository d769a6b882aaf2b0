#pragma once

// The media of a person's page and of a source's page in the modern theme:
// the primary picture beside the heading, a gallery of the others with their
// titles, and the list a source or a citation shows. Each thumbnail links to
// the full file and carries its width and height, so that the page does not
// move while pictures load, and loads lazily. Sound and video play in the
// page; documents and remote files are links; a reference whose file was not
// found shows its title alone. Everything written is escaped.

#include <string>
#include <string_view>
#include <vector>

#include "media/media_publisher.h"

namespace kinloom {

struct PersonMediaHtml {
  std::string primary;  // a <figure>, empty without any picture
  std::string gallery;  // a <section> of the rest, empty when nothing is left
};

// root: from the page to the site's root ("../../"); the media addresses are
// from the root.
PersonMediaHtml PersonMediaHtmlOf(const std::vector<ShownMedia>& media, std::string_view root);

// The media of a source or a citation: a list without heading; empty for
// none.
std::string MediaListHtml(const std::vector<ShownMedia>& media, std::string_view root);

}  // namespace kinloom
