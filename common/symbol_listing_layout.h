// The layout of the symbol listing: rulc writes it, ruld -y reads it back.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarsel::listing {

// The sections' titles, each on a line of its own.
inline constexpr std::string_view kVariablesByNumber = "Variables & Timers (sorted numerically):";
inline constexpr std::string_view kVariablesByName = "Variables & Timers (sorted alphabetically):";
inline constexpr std::string_view kConstants =
    "Constants (sorted alphabetically, User defined followed by System defined):";
inline constexpr std::string_view kMacros = "Macros (sorted alphabetically):";
inline constexpr std::string_view kAliases = "Aliases (sorted alphabetically):";
// Under each section's header, a line of this many '-'.
inline constexpr std::size_t kRuleWidth = 80;

// The columns of each section beside its header: a field is its text and then blanks up to
// the field's width (none after a longer text), and fields are set off by kGap.
inline constexpr std::string_view kGap = "  ";
inline constexpr std::string_view kNumberedHeader =
    "No.  Name                               No.  Name\n";
inline constexpr std::size_t kNumberWidth = 2;  // after the V or the T
inline constexpr std::size_t kNumberedNameWidth = 33;
inline constexpr std::size_t kNumberedColumn =
    1 + kNumberWidth + kGap.size() + kNumberedNameWidth + kGap.size();
inline constexpr std::string_view kConstantsHeader =
    "Value    Name                          Value    Name\n";
inline constexpr std::size_t kValueWidth = 8;  // then one blank
inline constexpr std::size_t kConstantNameWidth = 28;
inline constexpr std::size_t kConstantColumn =
    kValueWidth + 1 + kConstantNameWidth + kGap.size();
inline constexpr std::string_view kMacrosHeader = "Name\n";
inline constexpr std::size_t kMacroWidth = 38;
inline constexpr std::string_view kAliasesHeader = "Name                                    Value\n";
inline constexpr std::size_t kAliasNameWidth = 38;
static_assert(kNumberedHeader.rfind("No.") == kNumberedColumn);
static_assert(kConstantsHeader.rfind("Value") == kConstantColumn);
static_assert(kAliasesHeader.find("Value") == kAliasNameWidth + kGap.size());

}  // namespace tarsel::listing
