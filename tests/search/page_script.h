#pragma once

// Runs the page's own script functions under node, so that a test can hold
// them against their C++ twins. Skips where node is missing, but fails when
// CI=true, as the other checks with outside tools do.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "assets.h"
#include "test_util.h"

namespace kinloom::testing {

inline bool HaveNode() {
  if (std::system("command -v node >/dev/null 2>&1") == 0) return true;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string_view(ci) == "true") {
    ADD_FAILURE() << "node is not installed (apt-get install nodejs)";
  }
  return false;
}

// Writes the named assets beside a driver script that reads `lines` (one
// input a line, given to it as the array `lines`) and prints one output line
// for each; returns those lines, or nothing when node failed.
inline std::optional<std::vector<std::string>> RunPageScript(
    std::initializer_list<std::string_view> assets, std::string_view body,
    const std::vector<std::string>& lines) {
  ScopedTempDir dir;
  for (const std::string_view name : assets) WriteFile(name, Asset(name));
  std::string input;
  for (const std::string& l : lines) input += l + '\n';
  WriteFile("input.txt", input);
  std::string driver =
      "const fs = require('fs');\n"
      "const lines = fs.readFileSync('input.txt', 'utf8').split('\\n').slice(0, -1);\n"
      "const out = [];\n";
  driver += body;
  driver += "\nfs.writeFileSync('output.txt', out.join('\\n') + '\\n');\n";
  WriteFile("driver.js", driver);
  if (std::system("node driver.js >node.log 2>&1") != 0) {
    ADD_FAILURE() << "node failed:\n" << ReadFile("node.log");
    return std::nullopt;
  }
  std::vector<std::string> out;
  const std::string text = ReadFile("output.txt");
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace kinloom::testing
