#pragma once

// Helpers shared by the test suite: temporary working directories, files,
// in-process runs with a scripted console, and fatal-error capture.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/kinloom.h"
#include "kinloom/driver.h"
#include "process/page_model.h"
#include "report/frame.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom::testing {

// The page model of the tables as they stand, by the dialogue's rules or by
// a batch run's (written surnames, the places of the living hidden).
// The option texts as the dialogue's pages write them.
inline ClassicTexts DialogueTexts() {
  return ClassicTextsOf(settings, AppendAsWritten);
}

inline PageModel ClassicModel() {
  return PageModel(ModelRules{});
}
inline PageModel BatchModel() {
  return PageModel(ModelRules{RunRule::kWrittenSurname, true});
}

// A name part of its own in the name table, its page form page_text(raw).
inline NameTable::Handle AddNamePart(std::string_view raw,
                                     Text (*page_text)(std::string_view) = allocstr) {
  NamePart part;
  part.raw = raw;
  part.page = page_text(raw);
  AppendWords(part.shown, Str(part.page));
  return ged.names.Add(std::move(part));
}

// The .ged files (the ending in any case) of a folder beside the shared
// GEDCOM folder ("gedcom" itself by default), sorted; kNoSharedFolder alone
// when there are none, for a test that skips.
inline constexpr const char* kNoSharedFolder = "(no shared GEDCOM folder)";
inline std::vector<std::string> GedcomFilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : ext) c = AsciiLower(c);
    if (entry.is_regular_file(ec) && ext == ".ged") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}
inline std::vector<std::string> SharedGedcomFiles() {
  std::vector<std::string> names = GedcomFilesIn(KINLOOM_SHARED_GEDCOM);
  if (names.empty()) names.emplace_back(kNoSharedFolder);
  return names;
}
// The files of both shared folders, the real files' and the GEDCOM 7 ones,
// as "gedcom/NAME" and "gedcom7/NAME".
inline std::vector<std::string> SharedGedcomPaths() {
  const std::filesystem::path shared = std::filesystem::path(KINLOOM_SHARED_GEDCOM).parent_path();
  std::vector<std::string> paths;
  for (const char* folder : {"gedcom", "gedcom7"}) {
    for (const std::string& name : GedcomFilesIn(shared / folder))
      paths.push_back(std::string(folder) + "/" + name);
  }
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) paths.emplace_back(kNoSharedFolder);
  return paths;
}

// A parameterised test's name made from text: ASCII letters and digits as
// they are, '_' for every other byte.
inline std::string TestNameOf(std::string text) {
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (!IsAsciiLetter(u) && !IsAsciiDigit(u)) c = '_';
  }
  return text;
}

inline constexpr const char* kTestDate = "Tue Dec 22 14:11:21 2026\n";
inline const BuildStamp kTestBuild{"Dec 22 2026", "09:08:07"};
// The console's separator line, and the confirmation question it closes.
inline const std::string kSep = std::string(47, '=') + "\n";
inline const std::string kConfirmed = "Is this info correct (Y/N) ? " + kSep;

// A fresh directory that is the working directory for the object's lifetime.
class ScopedTempDir {
 public:
  ScopedTempDir() : old_(std::filesystem::current_path()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kinloom-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    std::filesystem::current_path(path_);
  }
  ~ScopedTempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a shell command left: its status, standard output and standard error.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// command_line run by the shell in the current directory, its output and
// error kept in stdout.txt and stderr.txt there.
inline ProgramRun RunShell(const std::string& command_line) {
  const std::string command =
      "(" + command_line + ") > stdout.txt 2> stderr.txt; echo $? > status.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ProgramRun{std::stoi(ReadFile("status.txt")), ReadFile("stdout.txt"),
                    ReadFile("stderr.txt")};
}

// The built program with args, reading nothing from standard input; with an
// epoch, SOURCE_DATE_EPOCH set to it.
inline ProgramRun RunProgram(const std::string& args, std::string_view epoch = {}) {
  std::string line;
  if (!epoch.empty()) line += "SOURCE_DATE_EPOCH=" + std::string(epoch) + " ";
  line += std::string("'") + KINLOOM_BINARY + "' " + args + " < /dev/null";
  return RunShell(line);
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// GEDCOM lines joined with LF line ends.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s += l;
    s += '\n';
  }
  return s;
}

struct RunResult {
  int status = -1;
  std::string console;
};

// A whole run in the current directory, answers fed as standard input.
inline RunResult RunInProcess(const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  RunEnv env;
  env.in = &in;
  env.out = &out;
  env.datestring = kTestDate;
  env.build = kTestBuild;
  env.silence_stderr = false;
  RunResult r;
  r.status = RunKinloom(env);
  r.console = out.str();
  return r;
}

// Answers for a run that takes every default but the file and the title.
inline std::string DefaultAnswers(const std::string& ged_file, const std::string& title = "Test") {
  return "y\n" + ged_file + "\n\n\n\n\n\n\n\n\n" + title + "\n\n\n\n\n\n" + "y\n";
}

inline Fatal ExpectFatal(const std::function<void()>& step) {
  try {
    step();
  } catch (const Fatal& f) {
    return f;
  }
  ADD_FAILURE() << "step returned instead of ending the run";
  return {-1, {}};
}

inline std::string Joined(const Fatal& f) {
  std::string s;
  for (const std::string& l : f.lines) s += l;
  return s;
}

}  // namespace kinloom::testing

#include <cstdio>

#include "load/loader.h"
#include "load/prescan.h"
#include "parser/tokenizer.h"
#include "text/decode.h"

namespace kinloom::testing {

// Both passes over GEDCOM bytes, in-process: the tables are then as the
// loader leaves them. Pass-1/2 console output goes to the returned string.
// Call ResetRun() first; fatal errors propagate as Fatal.
inline std::string LoadGedcomText(std::string_view bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  std::ostringstream out;
  GedReader reader(f);
  PreProcessGed(reader, out);
  AllocateTables();
  reader.Rewind();
  LoadGed(reader, out);
  std::fclose(f);
  if (ged.char_set != 2) ged.char_set = 1;
  return out.str();
}

// A whole file decoded to UTF-8 as the batch mode reads it; empty when it
// cannot be opened.
inline std::string DecodedFile(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (f == nullptr) return {};
  const EncodingChoice choice = ChooseEncoding(f);
  DecodingSource source(f, choice);
  std::string text;
  char buf[1 << 15];
  std::size_t n;
  while ((n = source.Read(buf, sizeof buf)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

}  // namespace kinloom::testing
