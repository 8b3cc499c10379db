// Reading the symbol listing rulc wrote beside an image: the names of variables and timers,
// and the user constants as declarations.
#include "decompiler/symbol_names.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/format.h"
#include "common/language_names.h"
#include "common/symbol_listing_layout.h"
#include "decompiler/ruld.h"

namespace ruld {
namespace {

// A line is kept up to this length; longer ones hold no entry rulc writes.
constexpr std::size_t kLineMax = 4096;
constexpr std::size_t kChunkSize = 64 * 1024;
// The right column of constants waits for the left one, in at most this much text; beyond
// it (a listing no program makes) the order of the declarations gives way, not the memory.
constexpr std::size_t kHeldMax = 1024 * 1024;

const std::string kRule(tarsel::listing::kRuleWidth, '-');
using tarsel::listing::kAliases;
using tarsel::listing::kConstantNameWidth;
using tarsel::listing::kConstants;
using tarsel::listing::kGap;
using tarsel::listing::kMacros;
using tarsel::listing::kValueWidth;
using tarsel::listing::kVariablesByName;
using tarsel::listing::kVariablesByNumber;

// A numeric constant holds 0..65535.
constexpr unsigned kConstantLimit = 65536;

// The listing as lines, read in chunks; each line without its line end and a CR before it.
class Lines {
 public:
  explicit Lines(const ReadListing& read) : read_(read), buffer_(kChunkSize) {}

  enum class Got { Line, End, Error };
  // too_long: the line went on past kLineMax, and only its start is in line. With
  // stop_when_too_long the rest of such a line is left unread: an endless input without a
  // line end (/dev/zero) then ends the first line at once.
  Got next(std::string& line, bool& too_long, bool stop_when_too_long = false) {
    line.clear();
    too_long = false;
    bool any = false;
    for (;;) {
      if (pos_ == end_) {
        if (ended_) return any ? finish(line) : Got::End;
        const long long n = read_(buffer_.data(), buffer_.size());
        if (n < 0) return Got::Error;
        if (n == 0) ended_ = true;
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        continue;
      }
      any = true;
      const char* from = buffer_.data() + pos_;
      const void* nl = std::memchr(from, '\n', end_ - pos_);
      const std::size_t piece =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - from) : end_ - pos_;
      const std::size_t kept = std::min(piece, kLineMax - line.size());
      line.append(from, kept);
      if (kept < piece) {
        too_long = true;
        if (stop_when_too_long) return finish(line);
      }
      pos_ += piece;
      if (nl) {
        ++pos_;
        return finish(line);
      }
    }
  }
  int number() const { return number_; }

 private:
  Got finish(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number_;
    return Got::Line;
  }

  const ReadListing& read_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool ended_ = false;
  int number_ = 0;
};

std::vector<std::string_view> words_of(std::string_view row) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < row.size()) {
    if (row[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < row.size() && row[i] != ' ') ++i;
    words.push_back(row.substr(start, i - start));
  }
  return words;
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool all_blank(std::string_view s) { return trim_right(s).empty(); }

// The number after a V or T, as text: empty when it is not one.
std::string_view number_after(std::string_view word, char letter) {
  if (word.size() < 2 || word[0] != letter) return {};
  const std::string_view digits = word.substr(1);
  return std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })
             ? digits
             : std::string_view{};
}

// The number of decimal digits, or nullopt beyond limit.
std::optional<unsigned> small_number(std::string_view digits, unsigned limit) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value >= limit)
    return std::nullopt;
  return value;
}

// Whether the text is what "%d" prints for a value a numeric constant can hold; any other
// text was a string constant's.
bool is_number_text(std::string_view text) {
  const std::optional<unsigned> value = small_number(text, kConstantLimit);
  return value && std::to_string(*value) == text;
}

// What a text of the listing is shown as on the terminal: control characters as '?'.
std::string shown(std::string_view text) {
  std::string s(text);
  for (char& ch : s) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if ((u < 32 && ch != '\t') || u == 127) ch = '?';
  }
  return s;
}

struct ConstantEntry {
  std::string_view value;
  std::string_view name;
};

// One side of a constant row: the value padded to 8, a blank and the name at `at`.
std::string_view value_before(std::string_view row, std::size_t at) {
  const std::string_view value = row.substr(0, at - 1);
  return at == kValueWidth + 1 ? trim_right(value) : value;
}

// The right entry of a row, which runs to the row's end: "%-8s %s".
std::optional<ConstantEntry> right_entry(std::string_view rest) {
  rest = trim_right(rest);
  const std::size_t blank = rest.rfind(' ');
  if (blank == std::string_view::npos || blank < kValueWidth) return std::nullopt;
  return ConstantEntry{value_before(rest, blank + 1), rest.substr(blank + 1)};
}

// A row of constants: a left entry and maybe a right one. A text value may hold blanks, so
// the left name is the first word from column 9 on whose padding the row bears out.
bool constant_row(std::string_view row, std::vector<ConstantEntry>& entries) {
  for (std::size_t at = kValueWidth + 1; at < row.size(); ++at) {
    if (row[at - 1] != ' ' || row[at] == ' ') continue;
    std::size_t end = row.find(' ', at);
    if (end == std::string_view::npos) end = row.size();
    const std::size_t left_end = at + std::max(end - at, kConstantNameWidth) + kGap.size();
    if (!all_blank(row.substr(end, left_end - end))) continue;
    const ConstantEntry left{value_before(row, at), row.substr(at, end - at)};
    const std::string_view rest = left_end < row.size() ? row.substr(left_end) : std::string_view{};
    if (all_blank(rest)) {
      entries = {left};
      return true;
    }
    if (const std::optional<ConstantEntry> right = right_entry(rest)) {
      entries = {left, *right};
      return true;
    }
  }
  return false;
}

enum class NameKind { Variable, Timer, Constant };

// A name of the form ruld gives a number that the listing leaves unnamed.
bool is_fallback_name(std::string_view name, NameKind kind, unsigned number) {
  for (const auto& [prefix, k] : {std::pair{std::string_view("Variable_"), NameKind::Variable},
                                  std::pair{std::string_view("Timer_"), NameKind::Timer}}) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 || (digits[0] == '0' && digits.size() > 1) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    return !(kind == k && std::to_string(number) == digits);
  }
  return false;
}

}  // namespace

// The listing line by line: which section a line is in, and what its entries name.
class ListingReader {
 public:
  ListingReader(const std::string& listing_name, SymbolNames& names,
                const DeclareConstants& declare, tarsel::TextSink& err)
      : listing_(listing_name), names_(names), declare_(declare), err(err) {}

  void line(std::string_view text, int lineno, bool too_long) {
    lineno_ = lineno;
    if (!too_long && title(text)) return;
    if (in_head_) {
      in_head_ = text != kRule;
      return;
    }
    if (section_ != Section::Variables && section_ != Section::UserConstants) return;
    if (text.empty()) {
      if (section_ == Section::UserConstants) end_user_constants();
      return;
    }
    if (too_long) {
      err.printf("%s(%d): WARNING: line longer than %d characters; ignored\n", listing_.c_str(),
                 lineno_, static_cast<int>(kLineMax));
      return;
    }
    if (section_ == Section::Variables ? !variable_row(text) : !constants_row(text))
      err.printf("%s(%d): WARNING: not an entry of a symbol listing; line ignored\n",
                  listing_.c_str(), lineno_);
  }

  void finish() {
    if (section_ == Section::UserConstants) end_user_constants();
  }
  // Whether any constant has been declared.
  bool declared() const { return declared_; }

 private:
  enum class Section { Variables, UserConstants, Rest };

  bool title(std::string_view text) {
    if (text == kVariablesByNumber || text == kVariablesByName) {
      // the names of variables and timers come before the constants that are checked
      // against them
      if (constants_begun_) return false;
      section_ = Section::Variables;
    } else if (text == kConstants) {
      if (constants_begun_) return false;
      constants_begun_ = true;
      section_ = Section::UserConstants;
    } else if (text == kMacros || text == kAliases) {
      finish();
      section_ = Section::Rest;
    } else {
      return false;
    }
    in_head_ = true;
    return true;
  }

  // "V%-2d  %-33s  " and then "T%-2d  %s", or blanks in place of the variable.
  bool variable_row(std::string_view row) {
    const std::vector<std::string_view> w = words_of(row);
    if (w.size() == 4 && !number_after(w[0], 'V').empty() && !number_after(w[2], 'T').empty()) {
      number_entry(NameKind::Variable, number_after(w[0], 'V'), w[1]);
      number_entry(NameKind::Timer, number_after(w[2], 'T'), w[3]);
      return true;
    }
    if (w.size() != 2) return false;
    if (!number_after(w[0], 'V').empty())
      number_entry(NameKind::Variable, number_after(w[0], 'V'), w[1]);
    else if (!number_after(w[0], 'T').empty())
      number_entry(NameKind::Timer, number_after(w[0], 'T'), w[1]);
    else
      return false;
    return true;
  }

  void number_entry(NameKind kind, std::string_view digits, std::string_view name) {
    const bool variable = kind == NameKind::Variable;
    const unsigned count = variable ? tarsel::kVariableCount : tarsel::kTimerCount;
    const std::optional<unsigned> n = small_number(digits, count);
    if (!n) {
      err.printf("%s(%d): WARNING: %s number %s out of range (0-%u); entry ignored\n",
                  listing_.c_str(), lineno_, variable ? "variable" : "timer",
                  std::string(digits).c_str(), count - 1);
      return;
    }
    if (variable && name == tarsel::kGuardVariableName) {
      names_.guards_[*n] = true;
      return;
    }
    std::string& slot = variable ? names_.variables_[*n] : names_.timers_[*n];
    if (slot == name) return;  // the same entry in the section by name
    if (!usable(name, kind, *n)) return;
    if (!slot.empty()) {
      err.printf("%s(%d): WARNING: %s %u is already named \"%s\"; entry ignored\n",
                  listing_.c_str(), lineno_, variable ? "variable" : "timer", *n, slot.c_str());
      return;
    }
    if (!taken_.insert(std::string(name)).second) {
      already_taken(name);
      return;
    }
    slot = name;
  }

  // Whether rulc takes name as a name of the user's own; a warning when it does not.
  bool usable(std::string_view name, NameKind kind, unsigned number) {
    const std::string s = shown(name);
    if (!tarsel::is_name_text(name))
      err.printf("%s(%d): WARNING: \"%s\" is not a name rulc takes; entry ignored\n",
                 listing_.c_str(), lineno_, s.c_str());
    else if (tarsel::is_keyword(name))
      err.printf("%s(%d): WARNING: \"%s\" is a keyword; entry ignored\n", listing_.c_str(),
                 lineno_, s.c_str());
    else if (tarsel::is_predefined_name(name))
      err.printf("%s(%d): WARNING: \"%s\" is a predefined name; entry ignored\n",
                 listing_.c_str(), lineno_, s.c_str());
    else if (is_fallback_name(name, kind, number))
      err.printf("%s(%d): WARNING: \"%s\" is the name ruld gives another variable or timer; "
                 "entry ignored\n",
                 listing_.c_str(), lineno_, s.c_str());
    else
      return true;
    return false;
  }

  void already_taken(std::string_view name) {
    err.printf("%s(%d): WARNING: \"%s\" already names another entry; entry ignored\n",
               listing_.c_str(), lineno_, shown(name).c_str());
  }

  bool constants_row(std::string_view row) {
    std::vector<ConstantEntry> entries;
    if (!constant_row(row, entries)) return false;
    constant_entry(entries[0], true);
    if (entries.size() > 1) constant_entry(entries[1], false);
    return true;
  }

  // The names of each column ascend, and the whole left column comes before the right one:
  // an entry that breaks this is a name listed twice, found without keeping every name.
  bool in_order(std::string_view name, bool left) {
    if (left)
      return (!last_left_ || *last_left_ < name) && (!first_right_ || name < *first_right_);
    return last_right_ ? *last_right_ < name : !last_left_ || *last_left_ < name;
  }

  void constant_entry(const ConstantEntry& e, bool left) {
    if (!usable(e.name, NameKind::Constant, 0)) return;
    if (taken_.count(std::string(e.name))) {
      already_taken(e.name);
      return;
    }
    if (!in_order(e.name, left)) {
      err.printf("%s(%d): WARNING: constant \"%s\" out of alphabetical order or listed twice; "
                 "entry ignored\n",
                 listing_.c_str(), lineno_, shown(e.name).c_str());
      return;
    }
    if (e.value.find('"') != std::string_view::npos) {
      err.printf("%s(%d): WARNING: constant \"%s\" has a double quote in its text, which a "
                 "string cannot hold; entry ignored\n",
                 listing_.c_str(), lineno_, shown(e.name).c_str());
      return;
    }
    (left ? last_left_ : last_right_) = std::string(e.name);
    if (!left && !first_right_) first_right_ = std::string(e.name);
    const std::string name(e.name);
    const std::string line =
        is_number_text(e.value)
            ? tarsel::strprintf("constant %s = %s;\n", name.c_str(), std::string(e.value).c_str())
            : tarsel::strprintf("constant %s = \"%s\";\n", name.c_str(), shown(e.value).c_str());
    declared_ = true;
    if (left) {
      declare_(line);
      return;
    }
    if (held_.size() + line.size() > kHeldMax) {
      declare_(held_);
      held_.clear();
    }
    held_ += line;
  }

  void end_user_constants() {
    if (!held_.empty()) declare_(held_);
    held_.clear();
    section_ = Section::Rest;
  }

  const std::string& listing_;
  SymbolNames& names_;
  const DeclareConstants& declare_;
  tarsel::TextSink& err;  // warnings
  int lineno_ = 0;
  Section section_ = Section::Rest;
  bool in_head_ = false;
  bool constants_begun_ = false;
  bool declared_ = false;
  std::unordered_set<std::string> taken_;  // the names of variables and timers kept
  std::optional<std::string> last_left_, first_right_, last_right_;
  std::string held_;  // declarations of the right column, in order
};

ListingResult read_symbol_listing(const ReadListing& read, const std::string& listing_name,
                                  SymbolNames& names, const DeclareConstants& declare,
                                  tarsel::TextSink& err) {
  Lines lines(read);
  ListingReader reader(listing_name, names, declare, err);
  std::string line;
  bool too_long = false;
  bool first = true;
  for (;;) {
    const Lines::Got got = lines.next(line, too_long, first);
    if (got == Lines::Got::Error) return ListingResult::ReadError;
    if (got == Lines::Got::End) break;
    if (first && (too_long || line != kVariablesByNumber)) return ListingResult::NotAListing;
    first = false;
    reader.line(line, lines.number(), too_long);
  }
  if (first) return ListingResult::NotAListing;
  reader.finish();
  if (reader.declared()) declare("\n");
  return ListingResult::Read;
}

std::string variable_name(const Decompilation& d, unsigned n) {
  if (d.names)
    if (const std::string* name = d.names->variable(n)) return *name;
  return "Variable_" + std::to_string(n);
}

std::string timer_name(const Decompilation& d, unsigned n) {
  if (d.names)
    if (const std::string* name = d.names->timer(n)) return *name;
  return "Timer_" + std::to_string(n);
}

}  // namespace ruld
