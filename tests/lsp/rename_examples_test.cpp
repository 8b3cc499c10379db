// Every declared name of the example programs renamed through the server, one after the
// other: each program still compiles, to the same instruction bytes in every record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/constants.h"
#include "lsp/analysis.h"
#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {
namespace fs = std::filesystem;

// The instruction bytes of each record of the image rulc writes for a program of dir.
std::string instructions(const tarsel::testing::ScratchDir& dir, const std::string& program) {
  const tarsel::testing::ToolRun run = tarsel::testing::run_in(dir, "rulc -w -f out.pgm -s out.sym " + program);
  EXPECT_EQ(run.status, 0) << program << "\n" << run.err;
  const std::string image = dir.read("out.pgm");
  std::string out;
  for (std::size_t r = 0; r * tarsel::kRecordSize < image.size(); ++r) out += image.substr(r * tarsel::kRecordSize, tarsel::kInstructionSize);
  return out;
}

// The places (line, byte column) where the file defines names of its own, in order.
std::vector<std::pair<std::size_t, std::size_t>> definitions(const tarsel::testing::ScratchDir& dir, const std::string& name) {
  const std::string path = dir.file(name);
  Analysis a(dir.path().string(), path, std::make_shared<const std::string>(dir.read(name)), nullptr);
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (const NameUse& n : a.names())
    if (n.definition && n.at.file == 0 && n.at.column && n.symbol->defined == rulc::DEF_USER)
      out.emplace_back(n.at.line, *n.at.column);
  return out;
}

// Applies a rename's edits to the files on disk, the last place of a file first.
void apply(const json& changes) {
  for (const auto& [uri, edits] : changes.items()) {
    const std::string path = *uri_to_path(uri);
    std::string text = tarsel::testing::read_file(path);
    std::vector<std::size_t> line_starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') line_starts.push_back(i + 1);
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset, length
    for (const json& e : edits) {
      const std::size_t begin = line_starts[e["range"]["start"]["line"]] + e["range"]["start"]["character"].get<std::size_t>();
      const std::size_t end = line_starts[e["range"]["end"]["line"]] + e["range"]["end"]["character"].get<std::size_t>();
      spans.emplace_back(begin, end - begin);
    }
    std::sort(spans.rbegin(), spans.rend());
    for (const auto& [at, length] : spans) text.replace(at, length, edits[0]["newText"].get<std::string>());
    tarsel::testing::write_file(path, text);
  }
}

TEST(RenameExamples, EveryNameRenamedKeepsEveryProgramsInstructions) {
  tarsel::testing::ScratchDir dir;
  std::vector<std::string> programs, files;
  for (const auto& e : fs::directory_iterator(fs::path(TARSEL_SOURCE_DIR) / "examples")) {
    const std::string name = e.path().filename().string();
    fs::copy_file(e.path(), dir.path() / name);
    files.push_back(name);
    if (e.path().extension() == ".rul") programs.push_back(name);
  }
  std::sort(files.begin(), files.end());
  std::map<std::string, std::string> before;
  for (const std::string& p : programs) before[p] = instructions(dir, p);

  Client client;
  client.request("initialize", {{"rootUri", path_to_uri(dir.path().string())},
                                {"capabilities", {{"general", {{"positionEncodings", {"utf-8"}}}}}}});
  client.notify("initialized");
  int renamed = 0;
  for (const std::string& f : files) {
    const std::size_t count = definitions(dir, f).size();
    for (std::size_t i = 0; i < count; ++i) {
      const auto [line, column] = definitions(dir, f)[i];
      const std::string uri = path_to_uri(dir.file(f));
      client.open(dir.file(f), dir.read(f));
      const json r = client.request("textDocument/rename",
                                    {{"textDocument", {{"uri", uri}}},
                                     {"position", {{"line", line}, {"character", column}}},
                                     {"newName", "renamed_" + std::to_string(++renamed)}});
      client.notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
      ASSERT_TRUE(r.contains("result")) << f << " " << line << ":" << column << "\n" << r;
      apply(r["result"]["changes"]);
    }
  }
  // the examples' declaration lines alone declare 61 names
  EXPECT_GE(renamed, 61);
  for (const std::string& p : programs) EXPECT_EQ(instructions(dir, p), before[p]) << p;
}

}  // namespace
}  // namespace rul_lsp::testing
