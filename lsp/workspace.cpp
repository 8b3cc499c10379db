// The index of the workspace's programs and their includes.
#include "lsp/workspace.h"

#include "common/language_names.h"
#include "common/os_file.h"
#include "lsp/uri.h"

namespace rul_lsp {
namespace {

// As rulc nests them at most.
constexpr std::size_t kMaxDepth = 10;

// The newline is left out on purpose of this set: includes_in tests for it separately.
bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v'; }

}  // namespace

std::shared_ptr<const std::string> text_of(const std::string& path, const OpenText& open_text,
                                           const ReadFile& read_file) {
  // The editor's text wins over the disk, so unsaved changes count.
  if (open_text)
    if (auto text = open_text(path)) return text;
  std::string error;
  return read_file(path, error);
}

// Whether the word at offset at of its line stands outside a comment and a string: neither
// reaches past the end of a line.
bool outside_comment_and_string(std::string_view line, std::size_t at) {
  for (std::size_t i = 0; i < at; ++i) {
    if (line[i] == '#' || (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/')) return false;
    if (line[i] == '"') {
      // A closed string is jumped over whole, so a # or // inside it starts no comment. Without a
      // closing quote before the word, the word lies inside the string.
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos || end >= at) return false;
      i = end;
    }
  }
  return true;
}

std::vector<std::string> included_names(std::string_view text) {
  std::vector<std::string> names;
  for (IncludeName& i : includes_in(text)) names.push_back(std::move(i.name));
  return names;
}

// The word counts only as a whole word outside comments and strings. The name after it may stand
// on a later line and runs to the next blank, newline or NUL; the offset kept is that of the name,
// not of the word.
std::vector<IncludeName> includes_in(std::string_view text) {
  // the word is rare: each place it stands is looked at, the rest of the text is not
  std::vector<IncludeName> names;
  const std::string_view word = tarsel::kIncludeWord;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t after = at + word.size();
    if ((at > 0 && tarsel::is_name_char(text[at - 1])) || (after < text.size() && tarsel::is_name_char(text[after])))
      continue;
    // At offset 0 the subtraction would wrap round and rfind would search the whole text, so that
    // case is taken apart.
    const std::size_t newline = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
    if (!outside_comment_and_string(text.substr(line_start, at - line_start), at - line_start)) continue;
    std::size_t i = after;
    while (i < text.size() && (is_blank(text[i]) || text[i] == '\n')) ++i;
    std::size_t n = 0;
    while (i + n < text.size() && !is_blank(text[i + n]) && text[i + n] != '\n' && text[i + n] != '\0') ++n;
    // Nothing is recorded when the text ends, or a NUL stands, where the name should begin.
    if (n > 0) names.push_back({std::string(text.substr(i, n)), i});
  }
  return names;
}

// Dropping the cached names first makes every file be read anew; after that an include shared by
// several programs is read once and served from names_.
void Workspace::scan(const OpenText& open_text) {
  programs_.clear();
  names_.clear();
  reads_.clear();
  for (const std::string& folder : folders_)
    for (std::string& path : tarsel::os::files_under(folder, ".rul")) programs_.insert(std::move(path));
  for (const std::string& p : programs_) follow(p, open_text);
}

// A file that cannot be read is remembered as nothing, so it is not tried again until refresh or
// scan drops the entry. The reference stays good while other files are added, as map entries do
// not move.
const std::optional<std::vector<std::string>>& Workspace::names_of(const std::string& path, const OpenText& open_text) {
  auto it = names_.find(path);
  if (it == names_.end()) {
    std::optional<std::vector<std::string>> names;
    if (const auto text = text_of(path, open_text, read_file_)) names = included_names(*text);
    it = names_.emplace(path, std::move(names)).first;
  }
  return it->second;
}

// Goes through the includes level by level. Names resolve in the program's folder, not the
// including file's: for /p/a.rul, a name "c" found in /p/inc/b stands for /p/c.
void Workspace::follow(const std::string& program, const OpenText& open_text) {
  const std::string folder = folder_of(program);
  std::set<std::string>& reads = reads_[program];
  reads.clear();
  reads.insert(program);
  std::vector<std::string> level{program};
  // Pass 0 reads the program and pass 10 the files ten includes down; names found in that last
  // pass are recorded but their files are not read.
  for (std::size_t depth = 0; depth <= kMaxDepth && !level.empty(); ++depth) {
    std::vector<std::string> next;
    for (const std::string& file : level)
      if (const auto& names = names_of(file, open_text))
        for (const std::string& name : *names) {
          // The path is recorded before its file is read, so a missing include is known too and
          // refresh finds its programs once it appears. A file met before is not queued again,
          // which ends include cycles.
          std::string path = path_in(folder, name);
          if (reads.insert(path).second) next.push_back(std::move(path));
        }
    level = std::move(next);
  }
}

bool Workspace::in_a_folder(const std::string& path) const {
  for (const std::string& folder : folders_)
    if (name_in(folder, path) != path) return true;
  return false;
}

void Workspace::refresh(const std::string& path, const OpenText& open_text) {
  // Must come before the follow calls below, which would otherwise take the old names from the
  // cache.
  names_.erase(path);
  // A deleted file has no text, so it stops being a program here, though programs that include it
  // keep it among their reads.
  const bool program = path.size() > 4 && path.compare(path.size() - 4, 4, ".rul") == 0 &&
                       in_a_folder(path) && text_of(path, open_text, read_file_);
  if (program) programs_.insert(path);
  else if (programs_.erase(path)) reads_.erase(path);
  for (const std::string& p : programs_)
    if (p == path || reads_[p].count(path)) follow(p, open_text);
}

std::vector<std::string> Workspace::programs_reading(const std::string& path) const {
  std::vector<std::string> out;
  for (const auto& [program, reads] : reads_)
    if (reads.count(path)) out.push_back(program);
  return out;
}

// A program's own entry in its reads does not count: the answer is true only when another program
// includes the file.
bool Workspace::read_by_a_program(const std::string& path) const {
  for (const auto& [program, reads] : reads_)
    if (program != path && reads.count(path)) return true;
  return false;
}

}  // namespace rul_lsp
