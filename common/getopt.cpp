// The option scanner of both tools: single letters, clustering, and arguments in the next word.
#include "common/getopt.h"

#include <cstring>

namespace tarsel {
namespace {

// Scans one option per call and keeps its place between calls in GetoptState: optind names the
// word and position the character within it, so the same state must be passed back until -1 comes.
// A rejected option goes through the report helper, which prints only when opterr is nonzero but
// returns '?' either way.
int report(const GetoptState& state, char* const* argv, const char* message, unsigned char c,
           TextSink& err) {
  if (state.opterr) err.printf("%s: %s -- %c\n", argv[0] ? argv[0] : "", message, c);
  return '?';
}

}  // namespace

int getopt(GetoptState& state, int argc, char* const* argv, std::string_view optstring,
           TextSink& err) {
  state.optarg = nullptr;
  if (state.optind < 1) state.optind = 1;
  // A position left over from a word that is gone or shorter restarts at that word's start.
  if (state.position < 1 || state.optind >= argc || argv[state.optind] == nullptr ||
      static_cast<std::size_t>(state.position) >= std::strlen(argv[state.optind]))
    state.position = 1;

  if (state.position == 1) {
    if (state.optind >= argc) return -1;
    const char* word = argv[state.optind];
    if (word == nullptr || word[0] != '-' || word[1] == '\0') return -1;
    if (std::strcmp(word, "--") == 0) {
      ++state.optind;
      return -1;
    }
  }

  const char* word = argv[state.optind];
  const int at = state.position;
  const unsigned char c = static_cast<unsigned char>(word[at]);
  ++state.position;
  // The position advances before the letter is checked, so a rejected letter is consumed too. For
  // -ab, a leaves position at 2 in the same word; b then moves optind on and resets position to 1.
  const bool word_ends = word[state.position] == '\0';
  if (word_ends) {
    ++state.optind;
    state.position = 1;
  }

  // A colon is syntax in optstring, so it is not looked up as a letter.
  std::size_t found = c == ':' ? std::string_view::npos : optstring.find(static_cast<char>(c));
  if (found == std::string_view::npos) return report(state, argv, "illegal option", c, err);

  bool takes_argument = found + 1 < optstring.size() && optstring[found + 1] == ':';
  if (!takes_argument) return c;
  if (at != 1) return report(state, argv, "option must not be clustered", c, err);
  if (!word_ends) return report(state, argv, "option must be followed by white space", c, err);
  if (state.optind >= argc) return report(state, argv, "option requires an argument", c, err);
  state.optarg = argv[state.optind++];
  return c;
}

}  // namespace tarsel
