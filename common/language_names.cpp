// The keywords and predefined names of the rule language.
#include "common/language_names.h"

#include <algorithm>
#include <array>

#include "common/encodings.h"

namespace tarsel {
namespace {

// Values repeat across the pairs, PCS and Group_to_off both being 0, so an entry can be found by
// name but not by value.
constexpr std::array<PredefinedNumber, 4> kMakersAndGroups = {{
    {"PCS", 0}, {"Leviton", 1}, {"Group_to_off", 0}, {"Group_to_preset", 1},
}};

// X-10 function key codes, then weekdays, months and the general state values.
constexpr std::array<PredefinedNumber, 38> kOtherNumbers = {{
    {"All_units_off", 17}, {"All_lights_on", 18}, {"On", 19}, {"Off", 20}, {"Dim", 21},
    {"Bright", 22}, {"All_lights_off", 23}, {"Extended_code", 24}, {"Hail_request", 25},
    {"Hail_ack", 26}, {"Preset_dim_0", 27}, {"Extended_data", 28}, {"Status_on", 29},
    {"Status_off", 30}, {"Status_request", 31}, {"Preset_dim_1", 32},
    {"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4},
    {"Friday", 5}, {"Saturday", 6},
    {"January", 1}, {"February", 2}, {"March", 3}, {"April", 4}, {"May", 5}, {"June", 6},
    {"July", 7}, {"August", 8}, {"September", 9}, {"October", 10}, {"November", 11},
    {"December", 12},
    {"Unset", 0}, {"True", 1}, {"False", 2},
}};

// Compares neighbours with a strict less-than, so a word listed twice fails just as a misplaced
// one does.
constexpr bool keywords_sorted() {
  for (std::size_t i = 1; i < kKeywordWords.size(); ++i)
    if (!(kKeywordWords[i - 1] < kKeywordWords[i])) return false;
  return true;
}
// is_keyword would silently miss words in an unsorted table; this stops the build instead.
static_assert(keywords_sorted(), "the keywords stay sorted for binary search");

// Scans linearly because the predefined tables follow definition order, not the alphabet. Case
// counts: "Dim" matches, "dim" does not.
bool in(std::span<const PredefinedNumber> names, std::string_view word) {
  return std::any_of(names.begin(), names.end(),
                     [word](const PredefinedNumber& p) { return p.name == word; });
}

}  // namespace

std::span<const PredefinedNumber> predefined_makers_and_groups() { return kMakersAndGroups; }
std::span<const PredefinedNumber> predefined_other_numbers() { return kOtherNumbers; }

// include is not in the sorted table, so it needs its own comparison.
bool is_keyword(std::string_view word) {
  return word == kIncludeWord ||
         std::binary_search(kKeywordWords.begin(), kKeywordWords.end(), word);
}

bool is_predefined_name(std::string_view word) {
  if (word == kGuardVariableName || in(kMakersAndGroups, word) || in(kOtherNumbers, word))
    return true;
  // The status constants, such as Is_off, live in the encodings table, and only their
  // constant_name is compared, not the text or listing word.
  const auto words = status_words();
  return std::any_of(words.begin(), words.end(),
                     [word](const StatusWord& w) { return w.constant_name == word; });
}

// The empty test must come first, since word[0] needs a character. "a-1" passes and "1a" fails;
// keywords pass too, so callers check those separately with is_keyword.
bool is_name_text(std::string_view word) {
  return !word.empty() && is_name_letter(word[0]) && std::all_of(word.begin(), word.end(), is_name_char);
}

}  // namespace tarsel
