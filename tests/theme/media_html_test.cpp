/*
 * Pins down the HTML that shows a person's pictures and documents: the portrait that stands apart,
 * the gallery below it, and the bare list without a section. Two helpers build the media by hand,
 * one for a picture with its two sizes and one for the rest, so no file is read or decoded. The
 * first test compares whole strings and so fixes markup, escaping and order at once; the second
 * covers what happens when something is absent.
 */
#include "theme/media_html.h"

#include <gtest/gtest.h>

namespace kinloom {
namespace {

// The addresses follow from the short file name: "bb" gives media/bb.jpg for the link, bb-s.jpg at
// 200 by 150 for the gallery and bb-l.jpg at 800 by 600 for the portrait.
ShownMedia Picture(std::string title, std::string file, bool primary = false) {
  ShownMedia m;
  m.title = std::move(title);
  m.address = "media/" + file + ".jpg";
  m.kind = MediaKind::kImage;
  m.mime = "image/jpeg";
  m.small = ShownImage{"media/" + file + "-s.jpg", 200, 150};
  m.large = ShownImage{"media/" + file + "-l.jpg", 800, 600};
  m.primary = primary;
  return m;
}

// Leaves both sizes unset, so there is no image to show. An empty address stands for a file that
// was not found.
ShownMedia Other(std::string title, std::string address, MediaKind kind, std::string mime,
                 bool remote = false) {
  ShownMedia m;
  m.title = std::move(title);
  m.address = std::move(address);
  m.kind = kind;
  m.mime = std::move(mime);
  m.remote = remote;
  return m;
}

TEST(MediaHtmlTest, ThePrimaryPictureStandsApartAndTheRestFormTheGallery) {
  // The picture marked primary comes second, which shows that the mark decides and not the place.
  // The others keep their order in the gallery.
  const std::vector<ShownMedia> media = {
      Picture("First", "aa"),
      Picture("Louis \"XIV\" <King> & co", "bb", true),
      Other("Register", "media/cc.pdf", MediaKind::kDocument, "application/pdf"),
      Other("Anthem", "media/dd.mp3", MediaKind::kAudio, "audio/mpeg"),
      Other("Elsewhere", "https://example.org/a b.jpg?x=1&y=\"2\"", MediaKind::kDocument, "", true),
      Other("Lost <letter>", "", MediaKind::kDocument, ""),
  };
  const PersonMediaHtml html = PersonMediaHtmlOf(media, "../../");
  EXPECT_EQ(html.primary,
            "<figure class=\"kl-portrait\"><a href=\"../../media/bb.jpg\"><img "
            "src=\"../../media/bb-l.jpg\" width=\"800\" height=\"600\" alt=\"Louis &quot;XIV&quot; "
            "&lt;King&gt; &amp; co\" loading=\"lazy\" decoding=\"async\"></a><figcaption>Louis "
            "&quot;XIV&quot; &lt;King&gt; &amp; co</figcaption></figure>\n");
  // The prefix goes before the site's own addresses and not before the remote one. In that address
  // the space becomes %20, the quotes %22 and the ampersand &amp;, and its label says where it is
  // instead of what kind it is.
  EXPECT_EQ(html.gallery,
            "<section class=\"kl-media\" aria-labelledby=\"kl-h-media\">\n"
            "<h2 id=\"kl-h-media\">Pictures and documents</h2>\n"
            "<ul class=\"kl-gallery\">\n"
            "<li><figure><a href=\"../../media/aa.jpg\"><img src=\"../../media/aa-s.jpg\" "
            "width=\"200\" height=\"150\" alt=\"First\" loading=\"lazy\" "
            "decoding=\"async\"></a><figcaption>First</figcaption></figure></li>\n"
            "<li><figure><figcaption><a href=\"../../media/cc.pdf\">Register</a> <span "
            "class=\"kl-media-kind\">(PDF document)</span></figcaption></figure></li>\n"
            "<li><figure><audio controls preload=\"none\" "
            "src=\"../../media/dd.mp3\"></audio><figcaption><a "
            "href=\"../../media/dd.mp3\">Anthem</a> <span "
            "class=\"kl-media-kind\">(sound)</span></figcaption></figure></li>\n"
            "<li><figure><figcaption><a "
            "href=\"https://example.org/a%20b.jpg?x=1&amp;y=%222%22\" rel=\"noopener noreferrer "
            "external\">Elsewhere</a> <span class=\"kl-media-kind\">(on another "
            "site)</span></figcaption></figure></li>\n"
            "<li><figure><figcaption>Lost &lt;letter&gt; <span class=\"kl-media-kind\">(file not "
            "found)</span></figcaption></figure></li>\n"
            "</ul>\n</section>\n");
}

TEST(MediaHtmlTest, WithoutPicturesThereIsNoPortraitAndWithoutMediaNothing) {
  const PersonMediaHtml none = PersonMediaHtmlOf({}, "");
  EXPECT_EQ(none.primary, "");
  EXPECT_EQ(none.gallery, "");
  EXPECT_EQ(MediaListHtml({}, ""), "");

  // The first picture stands for the person when none is marked primary; a
  // picture that could not be decoded is linked, never shown.
  ShownMedia undecoded = Picture("Broken", "ee");
  // A picture that could not be decoded keeps its kind and loses both sizes. It comes first in the
  // list here, yet the portrait passes over it to the next picture.
  undecoded.small.reset();
  undecoded.large.reset();
  const PersonMediaHtml one = PersonMediaHtmlOf({undecoded, Picture("", "ff")}, "");
  EXPECT_NE(one.primary.find("src=\"media/ff-l.jpg\""), std::string::npos) << one.primary;
  // A picture without a title gets no empty caption.
  EXPECT_EQ(one.primary.find("figcaption"), std::string::npos) << one.primary;
  EXPECT_NE(one.gallery.find("<a href=\"media/ee.jpg\">Broken</a> <span "
                             "class=\"kl-media-kind\">(picture)</span>"),
            std::string::npos)
      << one.gallery;

  EXPECT_EQ(
      MediaListHtml({Other("Scan", "media/x.txt", MediaKind::kText, "text/plain")}, "../"),
      "<ul class=\"kl-gallery\">\n<li><figure><figcaption><a href=\"../media/x.txt\">Scan</a> "
      "<span class=\"kl-media-kind\">(text)</span></figcaption></figure></li>\n</ul>\n");
}

}  // namespace
}  // namespace kinloom
