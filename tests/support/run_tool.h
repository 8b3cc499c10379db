// Running the built programs from tests: a scratch directory, one shell command in it,
// and its status, standard output and standard error.
#pragma once

#include <filesystem>
#include <string>

namespace tarsel::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A fresh directory under the system's temporary directory, removed with its contents.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Runs a shell command in dir with the build directory first on PATH, so that "rulc" and
// "ruld" name the programs under test (and print their plain names as program name).
ToolRun run_in(const ScratchDir& dir, const std::string& command);

// The build directory holding rulc and ruld; the folder of the golden command-line cases.
std::string bin_dir();
std::string cli_cases_dir();

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);

}  // namespace tarsel::testing
