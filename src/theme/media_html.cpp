/*
 * Renders media records as HTML for a person's page or as a plain list. For a person one picture
 * is set apart as the portrait, and the others go, in their given order, through the same item
 * writer that the plain list uses. That writer chooses the form of an item by what it has: no
 * address, a local thumbnail, local sound or video, or else a link. Addresses are percent-encoded
 * and then escaped, titles only escaped.
 */
#include "theme/media_html.h"

#include <optional>

#include "text/escape.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

// An address as an attribute holds it: the bytes a URL may not hold bare
// percent-encoded, then escaped.
void AppendAddress(std::string& out, std::string_view root, const ShownMedia& m,
                   std::string_view address) {
  std::string url;
  // Root goes before local addresses only and is not percent-encoded itself.
  if (!m.remote) url = std::string(root);
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    // Works byte by byte, so 'é' becomes "%C3%A9" and a space "%20". A '%' passes unchanged, so an
    // address that is already encoded is not encoded twice; an '&' is left to the escaping below.
    if (u <= 0x20 || u >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      url += Format("%%%02X", u);
    } else {
      url += c;
    }
  }
  AppendUtf8Html(out, url);
}

void AppendImage(std::string& out, std::string_view root, const ShownMedia& m,
                 const ShownImage& image) {
  out += "<img src=\"";
  AppendAddress(out, root, m, image.address);
  out += "\" width=\"" + std::to_string(image.width) + "\" height=\"" +
         std::to_string(image.height) + "\" alt=\"";
  // The bare title, so the alt text of an untitled picture is empty although its caption reads
  // "untitled".
  AppendUtf8Html(out, m.title);
  out += "\" loading=\"lazy\" decoding=\"async\">";
}

// A link to the whole file around text (escaped here).
void AppendLink(std::string& out, std::string_view root, const ShownMedia& m,
                std::string_view text) {
  out += "<a href=\"";
  AppendAddress(out, root, m, m.address);
  out += m.remote ? "\" rel=\"noopener noreferrer external\">" : "\">";
  AppendUtf8Html(out, text);
  out += "</a>";
}

std::string_view KindWords(const ShownMedia& m) {
  // Remote is tested first: a PDF on another site is described by its place, not by its type.
  if (m.remote) return "on another site";
  if (m.mime == "application/pdf") return "PDF document";
  switch (m.kind) {
  case MediaKind::kImage: return "picture";
  case MediaKind::kAudio: return "sound";
  case MediaKind::kVideo: return "video";
  case MediaKind::kText: return "text";
  case MediaKind::kDocument: return "document";
  }
  return "document";
}

// One item of a gallery or a list: a thumbnail, a player or a link, and the
// title below it.
void AppendItem(std::string& out, std::string_view root, const ShownMedia& m,
                bool large_thumbnail) {
  out += "<li><figure>";
  const std::string title = m.title.empty() ? "untitled" : m.title;
  // Has to come before the other cases, which all write a link or a source from the address.
  if (m.address.empty()) {
    out += "<figcaption>";
    AppendUtf8Html(out, title);
    out += " <span class=\"kl-media-kind\">(file not found)</span></figcaption>";
  } else if (!m.remote && (m.small || m.large)) {
    // The branch guarantees that one of the two sizes exists. The large one is taken when it is
    // asked for or when there is no small one.
    const ShownImage& thumb = large_thumbnail && m.large ? *m.large : m.small ? *m.small : *m.large;
    out += "<a href=\"";
    AppendAddress(out, root, m, m.address);
    out += "\">";
    AppendImage(out, root, m, thumb);
    out += "</a><figcaption>";
    AppendUtf8Html(out, title);
    out += "</figcaption>";
  } else if (!m.remote && (m.kind == MediaKind::kAudio || m.kind == MediaKind::kVideo)) {
    const char* element = m.kind == MediaKind::kAudio ? "audio" : "video";
    out += std::string("<") + element + " controls preload=\"none\" src=\"";
    AppendAddress(out, root, m, m.address);
    out += "\"></" + std::string(element) + "><figcaption>";
    AppendLink(out, root, m, title);
    out += " <span class=\"kl-media-kind\">(" + std::string(KindWords(m)) + ")</span></figcaption>";
  } else {
    out += "<figcaption>";
    AppendLink(out, root, m, title);
    out += " <span class=\"kl-media-kind\">(" + std::string(KindWords(m)) + ")</span></figcaption>";
  }
  out += "</figure></li>\n";
}

// Asks for the large size because the portrait dereferences it; an entry with only a small one
// stays in the gallery.
bool HasPicture(const ShownMedia& m) {
  return !m.remote && m.large.has_value();
}

}  // namespace

PersonMediaHtml PersonMediaHtmlOf(const std::vector<ShownMedia>& media, std::string_view root) {
  PersonMediaHtml html;
  // A flagged entry wins if it has a picture, otherwise the first entry with one. Given a flagged
  // PDF without a picture and then pictures A and B, the first loop finds nothing and the second
  // stops at index 1: A becomes the portrait, the PDF and B go to the gallery.
  std::optional<std::size_t> primary;
  for (std::size_t k = 0; k < media.size() && !primary; ++k) {
    if (media[k].primary && HasPicture(media[k])) primary = k;
  }
  for (std::size_t k = 0; k < media.size() && !primary; ++k) {
    if (HasPicture(media[k])) primary = k;
  }
  if (primary) {
    const ShownMedia& m = media[*primary];
    html.primary = "<figure class=\"kl-portrait\"><a href=\"";
    AppendAddress(html.primary, root, m, m.address);
    html.primary += "\">";
    AppendImage(html.primary, root, m, *m.large);
    html.primary += "</a>";
    if (!m.title.empty()) {
      html.primary += "<figcaption>";
      AppendUtf8Html(html.primary, m.title);
      html.primary += "</figcaption>";
    }
    html.primary += "</figure>\n";
  }
  std::string items;
  for (std::size_t k = 0; k < media.size(); ++k) {
    if (primary && k == *primary) continue;
    AppendItem(items, root, media[k], false);
  }
  // A sole picture is already the portrait; the heading is then left out together with the empty
  // list.
  if (!items.empty()) {
    html.gallery =
        "<section class=\"kl-media\" aria-labelledby=\"kl-h-media\">\n<h2 id=\"kl-h-media\">"
        "Pictures and documents</h2>\n<ul class=\"kl-gallery\">\n" +
        items + "</ul>\n</section>\n";
  }
  return html;
}

std::string MediaListHtml(const std::vector<ShownMedia>& media, std::string_view root) {
  if (media.empty()) return {};
  std::string out = "<ul class=\"kl-gallery\">\n";
  for (const ShownMedia& m : media) AppendItem(out, root, m, false);
  out += "</ul>\n";
  return out;
}

}  // namespace kinloom
