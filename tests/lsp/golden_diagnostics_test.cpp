// Every golden command-line case that compiles a source gives in the server the messages rulc
// gives, the warnings of a compilation that succeeds among them: the diagnostics, written back
// in rulc's form, are its standard error line for line, and each carries rulc's exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/lsp/lsp_client.h"
#include "tests/support/golden_case.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

using tarsel::testing::GoldenCase;

// The source a RUN line compiles: "rulc [-f x] [-s x] file" and nothing else.
std::optional<std::string> compiled_source(const std::string& command, const GoldenCase& c) {
  if (command.find_first_of("|<>;&$`'\"\\") != std::string::npos) return std::nullopt;
  std::istringstream in(tarsel::testing::substitute(command));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty() || words[0] != "rulc") return std::nullopt;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "-f" || words[i] == "-s") ++i;
    else if (words[i][0] == '-') return std::nullopt;
    else operands.push_back(words[i]);
  }
  if (operands.size() != 1) return std::nullopt;
  for (const auto& [name, content] : c.files)
    if (name == operands[0]) return name;
  return std::nullopt;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// rulc's standard error for the diagnostics of one file.
std::string as_rulc_prints(const std::string& name, const json& d) {
  const std::string message = d["message"];
  const std::string line = std::to_string(d["range"]["start"]["line"].get<int>() + 1);
  if (d["severity"] == 2) return name + "(" + line + "): WARNING: " + message + "\n";
  if (message.rfind("Can't open ", 0) == 0) return message + "\n";
  if (message.rfind("Includes nested too deeply", 0) == 0) return name + "(line " + line + "): " + message + "\n";
  return name + "(" + line + "): FATAL: " + message + "\n";
}

TEST(GoldenDiagnostics, CompilationsGiveRulcsMessages) {
  int checked = 0;
  for (const std::string& file : tarsel::testing::case_files()) {
    const GoldenCase c = tarsel::testing::parse_case(file);
    for (const auto& run : c.runs) {
      const auto source = compiled_source(run.command, c);
      if (!source) continue;
      tarsel::testing::ScratchDir dir;
      for (const auto& [name, content] : c.files) dir.write(name, content);
      const auto rulc = tarsel::testing::run_in(dir, tarsel::testing::substitute(run.command));
      // refusals of the command line or of an output are no messages about the source
      if (rulc.status == 2 || rulc.status == 3 || rulc.err.rfind("usage", 0) == 0) continue;
      ASSERT_EQ(rulc.status, run.status) << c.name;

      const std::string folder = dir.path().string();
      Client client;
      client.initialize(folder);
      std::string text;
      for (const auto& [name, content] : c.files)
        if (name == *source) text = content;
      client.open(dir.file(*source), text);
      std::string printed;
      for (const auto& [uri, diagnostics] : client.all_diagnostics()) {
        const std::string name = name_in(folder, *uri_to_path(uri));
        for (const json& d : diagnostics) {
          EXPECT_EQ(d["code"], rulc.status) << c.name;
          EXPECT_EQ(d["source"], "rulc");
          // the copy on the line that includes the file it is about
          if (d.contains("relatedInformation") && d["relatedInformation"][0]["location"]["uri"] != uri)
            continue;
          printed += as_rulc_prints(name, d);
        }
      }
      EXPECT_EQ(lines_of(printed), lines_of(rulc.err)) << c.name << "\nRUN: " << run.command;
      ++checked;
    }
  }
  // the cases of includes, warnings and statements at least
  EXPECT_GE(checked, 15);
}

}  // namespace
}  // namespace rul_lsp::testing
