// Whole runs, in-process, over any GEDCOM bytes. An input whose first byte has
// its top bit set draws the settings from its first four bytes (flags, family
// groups per page, the two years) and the file is the rest; any other input is
// the file itself, converted with the defaults and a title. Drawn settings
// also choose the mode: the top bit of the second byte makes it a batch run,
// whose next two bits choose the page form (modern or classic) and strict
// references.
//
// A fatal condition is an ordinary outcome. What aborts: a sanitizer finding,
// a status other than 0 or 1, a completed run without its closing lines or a
// fatal one with them, a changed input file, and a completed site with a bare
// CR or LF, a page without its frame, or a link to a page or an anchor that is
// not there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "kinloom/batch.h"
#include "kinloom/driver.h"
#include "kinloom/options.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInput = "input.ged";

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* YesNo(bool yes) {
  return yes ? "y\n" : "n\n";
}

std::string Answers(const std::uint8_t* opt) {
  const std::uint8_t flags = opt[0];
  const bool eclipse = (flags & 0x04) != 0;
  const bool colours = (flags & 0x10) != 0;
  std::string a = "y\n";
  a += kInput;
  a += "\n";
  a += std::to_string(1 + opt[1] % 30) + "\n";
  a += YesNo((flags & 0x01) != 0);  // gendex.txt
  a += YesNo((flags & 0x02) != 0);  // gender
  a += YesNo(eclipse);
  if (eclipse) {
    a += std::to_string(1700 + opt[2]) + "\n";
    a += std::to_string(1700 + opt[3]) + "\n";
  }
  a += YesNo((flags & 0x08) != 0);  // dates on the index pages
  a += YesNo(colours);
  if (colours) a += "abcdef\n123456\nFF00ff\n0000aa\n";
  a += (flags & 0x20) != 0 ? "main\n" : "\n";
  a += (flags & 0x40) != 0 ? "bg.gif\n" : "\n";
  a += "Fuzzed\nOwner\nStreet "
       "1\n\n555\nme@example.org\nhttp://example.org/\ny\n";
  return a;
}

std::string DefaultAnswers() {
  return std::string("y\n") + kInput + "\n\n\n\n\n\n\n\n\nFuzzed\n\n\n\n\n\ny\n";
}

// The page forms a site can have: the classic one (CR LF line ends, a fixed
// head and tail, <a name> targets) and the modern one (LF, id targets).
struct PageForm {
  bool crlf;
  std::string_view head;
  std::string_view tail;
  std::string_view target;  // the attribute that marks a link target
  bool unique_targets;      // the batch mode never writes a target twice on a page
};
constexpr PageForm kDialogueForm{true, "<html><head>\r\n<title>", "</body></html>\r\n", " name=\"",
                                 false};
constexpr PageForm kClassicForm{true, "<html><head>\r\n<title>", "</body></html>\r\n", " name=\"",
                                true};
constexpr PageForm kModernForm{false, "<!DOCTYPE html>\n", "</html>\n", " id=\"", true};

// Every file has the form's line ends and nothing else of CR or LF; every
// page is framed; every href into the site names a page that was written
// and, with a fragment, a target that page carries.
void CheckSite(const fs::path& dir, const PageForm& form) {
  std::map<std::string, std::set<std::string>> anchors;
  std::map<std::string, std::string> pages;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Pages sit in folders too (people/1c4/i1.htm): named from the site's root.
    const std::string name = entry.path().lexically_relative(dir).generic_string();
    if (name.starts_with(".") || !entry.is_regular_file()) continue;               // the marker
    if (!name.ends_with(".htm") && name.find('/') != std::string::npos) continue;  // media
    const std::string bytes = ReadFile(entry.path());
    // gendex.txt has CR LF line ends whatever form the pages take.
    const bool crlf = form.crlf || name == "gendex.txt";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r')
        Check(crlf && i + 1 < bytes.size() && bytes[i + 1] == '\n', "a CR without its LF");
      if (bytes[i] == '\n' && crlf) Check(i > 0 && bytes[i - 1] == '\r', "an LF without its CR");
    }
    if (!name.ends_with(".htm")) continue;  // gendex.txt holds raw names, no markup
    Check(bytes.starts_with(form.head) && bytes.ends_with(form.tail),
          "a page without its head or tail");
    pages[name] = bytes;
    const std::string& page = pages[name];
    std::set<std::string>& names = anchors[name];
    for (std::size_t at = 0; (at = page.find(form.target, at)) != std::string::npos;) {
      at += form.target.size();
      const bool first = names.insert(page.substr(at, page.find('"', at) - at)).second;
      Check(first || !form.unique_targets, "a target twice on one page");
    }
  }
  for (const auto& [name, page] : pages) {
    for (std::size_t at = 0; (at = page.find(" href=\"", at)) != std::string::npos;) {
      at += 7;
      const std::string target = page.substr(at, page.find('"', at) - at);
      if (target.find(':') != std::string::npos || target.ends_with(".css") ||
          target.starts_with("search.htm") || target.empty())
        continue;  // mailto:, http:, https:, the stylesheet, the search
      const std::size_t hash = target.find('#');
      // A fragment alone points into the page itself (the skip link); any
      // other target is relative to the page's folder.
      const std::string file = hash == 0 ? name
                                         : (fs::path(name).parent_path() / target.substr(0, hash))
                                               .lexically_normal()
                                               .generic_string();
      if (!file.ends_with(".htm")) continue;  // a picture or document of the media folder
      if (pages.count(file) != 1) std::fprintf(stderr, "%s: %s\n", name.c_str(), target.c_str());
      Check(pages.count(file) == 1, "a link to a page that was not written");
      if (hash != std::string::npos) {
        if (anchors[file].count(target.substr(hash + 1)) != 1)
          std::fprintf(stderr, "%s: %s\n", name.c_str(), target.c_str());
        Check(anchors[file].count(target.substr(hash + 1)) == 1, "a link to a missing anchor");
      }
    }
  }
}

fs::path work_dir;

void RemoveWorkDir() {
  std::error_code ec;
  fs::remove_all(work_dir, ec);
}

}  // namespace

// Every run writes its html/ into one private directory, removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string dir = (fs::temp_directory_path() / "kinloom-fuzz-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
  work_dir = dir;
  std::atexit(RemoveWorkDir);
  return 0;
}

namespace {

// The same settings as Answers, as options of a batch run.
kinloom::BatchOptions Options(const std::uint8_t* opt) {
  const std::uint8_t flags = opt[0];
  kinloom::BatchOptions o;
  o.file = kInput;
  o.output = "site";
  o.title = "Fuzzed";
  o.title_given = true;
  o.per_page = 1 + opt[1] % 30;
  o.gendex = (flags & 0x01) != 0;
  o.gender = (flags & 0x02) != 0;
  o.is_private = (flags & 0x04) != 0;
  o.born_after = 1700 + opt[2];
  o.married_after = 1700 + opt[3];
  o.index_dates = (flags & 0x08) != 0;
  if ((flags & 0x10) != 0) {
    o.colors_given = true;
    o.colors[0] = "ABCDEF";
    o.colors[1] = "123456";
  }
  if ((flags & 0x20) != 0) o.main_page = "main";
  if ((flags & 0x40) != 0) o.background = "bg.gif";
  o.owner = "Owner <&>";
  o.address = {"Street 1"};
  o.email = "me@example.org";
  o.homepage = "http://example.org/";
  o.theme = (opt[1] & 0x40) != 0 ? "classic" : "modern";
  o.strict = (opt[1] & 0x20) != 0;
  o.quiet = true;
  return o;
}

void RunBatchOnce(const kinloom::BatchOptions& options, const std::string& gedcom) {
  std::ostringstream out;
  std::ostringstream err;
  kinloom::BatchEnv env;
  env.out = &out;
  env.err = &err;
  env.datestring = "Tue Dec 22 14:11:21 2026\n";
  env.build = {"Dec 22 2026", "09:08:07"};
  const int status = kinloom::RunBatch(options, env);
  Check(status == 0 || status == 1, "an exit status other than 0 or 1");
  Check(out.str().empty() == (status != 0), "the closing line and the status disagree");
  Check(ReadFile(kInput) == gedcom, "the GEDCOM file was changed");
  if (status == 0) CheckSite("site", options.theme == "classic" ? kClassicForm : kModernForm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool drawn = size >= 4 && (data[0] & 0x80) != 0;
  if (drawn && (data[1] & 0x80) != 0) {
    const std::string gedcom(reinterpret_cast<const char*>(data) + 4, size - 4);
    {
      std::ofstream out(kInput, std::ios::binary | std::ios::trunc);
      out.write(gedcom.data(), static_cast<std::streamsize>(gedcom.size()));
    }
    RunBatchOnce(Options(data), gedcom);
    return 0;
  }
  const std::string answers = drawn ? Answers(data) : DefaultAnswers();
  const std::size_t skip = drawn ? 4 : 0;
  const std::string gedcom(reinterpret_cast<const char*>(data) + skip, size - skip);
  {
    std::ofstream out(kInput, std::ios::binary | std::ios::trunc);
    out.write(gedcom.data(), static_cast<std::streamsize>(gedcom.size()));
  }

  std::istringstream in(answers);
  std::ostringstream out;
  kinloom::RunEnv env;
  env.in = &in;
  env.out = &out;
  env.datestring = "Tue Dec 22 14:11:21 2026\n";
  env.build = {"Dec 22 2026", "09:08:07"};
  env.silence_stderr = false;
  const int status = kinloom::RunKinloom(env);

  const std::string console = out.str();
  constexpr std::string_view kDone = "Thank you for using KINLOOM!\n";
  const bool done = console.size() >= kDone.size() &&
                    console.compare(console.size() - kDone.size(), kDone.size(), kDone) == 0;
  Check(status == 0 || status == 1, "an exit status other than 0 or 1");
  Check(done == (status == 0), "the closing lines and the status disagree");
  Check(ReadFile(kInput) == gedcom, "the GEDCOM file was changed");
  if (status == 0) CheckSite("html", kDialogueForm);
  return 0;
}
