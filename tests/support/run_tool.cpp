// Scratch directories and shell commands for the end-to-end tests.
#include "tests/support/run_tool.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "common/os_file.h"

namespace tarsel::testing {
namespace fs = std::filesystem;

namespace {

// A ScratchDir owns a directory for its lifetime, and run_in builds one shell line that enters it,
// captures both output streams in files there and returns them with the status. Paths are quoted
// to stay single words, while the command goes in as it is and may use pipes and redirections.
std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // Nothing can be escaped inside single quotes, so the string is closed, a quote added and the
    // string reopened: a'b becomes 'a'\''b'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  std::mt19937_64 gen(rd());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("tarsel-test-" + std::to_string(gen()));
    // False means the directory already exists, so another number is tried; other failures throw.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch directory");
}

// Owner rights are added back first, since a test may have taken them from the directory. The
// error_code overloads keep the destructor from throwing.
ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& content) const {
  write_file(path_ / name, content);
}

std::string ScratchDir::read(const std::string& name) const { return read_file(path_ / name); }

bool ScratchDir::exists(const std::string& name) const { return fs::exists(path_ / name); }

std::string bin_dir() { return TARSEL_BIN_DIR; }
std::string cli_cases_dir() { return TARSEL_CLI_DIR; }

ToolRun run_in(const ScratchDir& dir, const std::string& command) {
  const std::string out = dir.file(".run.out");
  const std::string err = dir.file(".run.err");
  // The newline before the brace ends the command even without a semicolon, and the redirections
  // cover the whole group.
  std::string line = "cd " + shell_quote(dir.path().string()) + " && PATH=" +
                     shell_quote(bin_dir()) + ":\"$PATH\" && export PATH && { " + command +
                     "\n} </dev/null >" + shell_quote(out) + " 2>" + shell_quote(err);
  ToolRun r;
  r.status = os::exit_status_of_system(std::system(line.c_str()));
  r.out = read_file(out);
  r.err = read_file(err);
  // The captures go only after both are read, so later checks of the directory do not see them.
  std::error_code ec;
  fs::remove(out, ec);
  fs::remove(err, ec);
  return r;
}

}  // namespace tarsel::testing
