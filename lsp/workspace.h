// The rule programs under the workspace folders and the files each reads, found from their
// include lines without compiling them: which programs a rename or a search must reach, and
// which program an include file is shown in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/analysis.h"

namespace rul_lsp {

// The text of a file: the editor's where it is open, else what read_file reads; null when it
// cannot be read.
std::shared_ptr<const std::string> text_of(const std::string& path, const OpenText& open_text,
                                           const ReadFile& read_file);

// A file name after the word include, and the byte offset where it stands.
struct IncludeName {
  std::string name;
  std::size_t offset = 0;
};
// The names of the files a text includes, in order, as the word include takes them.
std::vector<IncludeName> includes_in(std::string_view text);
std::vector<std::string> included_names(std::string_view text);

class Workspace {
 public:
  // read_file reads the files no editor has open.
  explicit Workspace(ReadFile read_file = read_from_disk) : read_file_(std::move(read_file)) {}
  // The folders, as paths; the programs are read again by scan.
  void set_folders(std::vector<std::string> folders) { folders_ = std::move(folders); }
  const std::vector<std::string>& folders() const { return folders_; }
  // Reads every program (*.rul) under the folders and what it includes.
  void scan(const OpenText& open_text);
  // A file opened, changed, saved, created or deleted: what it includes is read again.
  void refresh(const std::string& path, const OpenText& open_text);
  // The programs that read path: path itself when it is a program of the workspace, and
  // those that include it, directly or through another include; sorted.
  std::vector<std::string> programs_reading(const std::string& path) const;
  const std::set<std::string>& programs() const { return programs_; }
  // Whether the file is one a program of the workspace reads.
  bool read_by_a_program(const std::string& path) const;
  // Whether the program of the workspace at program reads the file at path.
  bool reads(const std::string& program, const std::string& path) const {
    auto it = reads_.find(program);
    return it != reads_.end() && it->second.count(path) > 0;
  }

 private:
  // The includes of a file as names, or nothing when it cannot be read.
  const std::optional<std::vector<std::string>>& names_of(const std::string& path, const OpenText& open_text);
  // The files a program reads, itself first; includes resolve in the program's folder.
  void follow(const std::string& program, const OpenText& open_text);
  bool in_a_folder(const std::string& path) const;

  ReadFile read_file_;
  std::vector<std::string> folders_;
  std::set<std::string> programs_;
  std::map<std::string, std::optional<std::vector<std::string>>> names_;  // by path
  std::map<std::string, std::set<std::string>> reads_;                    // by program
};

}  // namespace rul_lsp
