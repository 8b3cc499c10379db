// The option scanner: clustering, arguments, "-" and "--", and its four messages.
#include "common/getopt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarsel {
namespace {

constexpr std::string_view kRulcOptions = "cCf:F:hHmMnNs:S:wWvV";

// One scan of a whole command line: every value getopt returned (with the argument of
// each option that took one), the messages, and where the operands begin.
struct Scan {
  std::vector<int> results;
  std::vector<std::string> arguments;  // optarg after each call, "" when none
  std::string messages;
  int optind = 0;
};

Scan scan(std::vector<std::string> words, std::string_view optstring = kRulcOptions,
          int opterr = 1) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  Scan s;
  TextSink err(&s.messages);
  GetoptState state;
  state.opterr = opterr;
  int argc = static_cast<int>(words.size());
  for (int guard = 0; guard < 100; ++guard) {
    int c = getopt(state, argc, argv.data(), optstring, err);
    if (c == -1) break;
    s.results.push_back(c);
    s.arguments.push_back(state.optarg ? state.optarg : "");
  }
  s.optind = state.optind;
  return s;
}

TEST(Getopt, ReadsSeparateAndClusteredLetters) {
  Scan s = scan({"rulc", "-w", "-nm", "rules.x"});
  EXPECT_EQ(s.results, (std::vector<int>{'w', 'n', 'm'}));
  EXPECT_EQ(s.optind, 3);
  EXPECT_EQ(s.messages, "");
}

TEST(Getopt, TakesTheArgumentFromTheNextWord) {
  Scan s = scan({"rulc", "-s", "list.txt", "-n", "-f", "-x", "rules.x"});
  EXPECT_EQ(s.results, (std::vector<int>{'s', 'n', 'f'}));
  // An argument may itself begin with "-".
  EXPECT_EQ(s.arguments, (std::vector<std::string>{"list.txt", "", "-x"}));
  EXPECT_EQ(s.optind, 6);
  EXPECT_EQ(s.messages, "");
}

TEST(Getopt, StopsAtTheFirstOperandAndAtABareDash) {
  EXPECT_EQ(scan({"rulc", "rules.x", "-w"}).optind, 1);
  Scan dash = scan({"rulc", "-", "-w"});
  EXPECT_EQ(dash.results, std::vector<int>{});  // a lone "-" is an operand, not an option
  EXPECT_EQ(dash.optind, 1);
  EXPECT_EQ(scan({"rulc"}).optind, 1);
  Scan s = scan({"rulc", "-w", "--", "-x"});
  EXPECT_EQ(s.results, (std::vector<int>{'w'}));
  EXPECT_EQ(s.optind, 3);  // "-x" after "--" is the operand
  EXPECT_EQ(s.messages, "");
}

TEST(Getopt, GluedArgumentReadsTheRestAsLetters) {
  Scan s = scan({"rulc", "-ffile.pgm", "rules.x"});
  // After the complaint about f, the rest of the word is read as options: the second f is
  // clustered, m is a real option, the others are unknown.
  EXPECT_EQ(s.results, (std::vector<int>{'?', '?', '?', '?', '?', '?', '?', '?', 'm'}));
  EXPECT_EQ(s.messages,
            "rulc: option must be followed by white space -- f\n"
            "rulc: option must not be clustered -- f\n"
            "rulc: illegal option -- i\n"
            "rulc: illegal option -- l\n"
            "rulc: illegal option -- e\n"
            "rulc: illegal option -- .\n"
            "rulc: illegal option -- p\n"
            "rulc: illegal option -- g\n");
  EXPECT_EQ(s.optind, 2);
}

TEST(Getopt, ArgumentOptionMustNotBeClustered) {
  Scan s = scan({"rulc", "-wf", "out", "rules.x"});
  EXPECT_EQ(s.results, (std::vector<int>{'w', '?'}));
  EXPECT_EQ(s.messages, "rulc: option must not be clustered -- f\n");
  EXPECT_EQ(s.arguments.back(), "");
  EXPECT_EQ(s.optind, 2);  // "out" is left as the first operand
}

TEST(Getopt, MissingArgument) {
  Scan s = scan({"rulc", "-w", "-s"});
  EXPECT_EQ(s.results, (std::vector<int>{'w', '?'}));
  EXPECT_EQ(s.messages, "rulc: option requires an argument -- s\n");
  EXPECT_EQ(s.optind, 3);
}

TEST(Getopt, IllegalOptionThenGoesOn) {
  // The program is named as given, path and all.
  Scan s = scan({"/usr/local/bin/rulc", "-x", "-v"});
  EXPECT_EQ(s.results, (std::vector<int>{'?', 'v'}));
  EXPECT_EQ(s.messages, "/usr/local/bin/rulc: illegal option -- x\n");
}

TEST(Getopt, ColonIsNeverAnOption) {
  Scan s = scan({"ruld", "-:", "-a"}, "a:");
  EXPECT_EQ(s.results, (std::vector<int>{'?', '?'}));
  EXPECT_EQ(s.messages,
            "ruld: illegal option -- :\n"
            "ruld: option requires an argument -- a\n");
}

TEST(Getopt, WorksOnBytes) {
  Scan s = scan({"rulc", "-\xC3\xA9"});
  EXPECT_EQ(s.results, (std::vector<int>{'?', '?'}));
  EXPECT_EQ(s.messages,
            "rulc: illegal option -- \xC3\n"
            "rulc: illegal option -- \xA9\n");
  // A byte above 127 that is an option comes back as its unsigned value, never negative.
  Scan accepted = scan({"tool", "-\xE9"}, "\xE9");
  EXPECT_EQ(accepted.results, (std::vector<int>{0xE9}));
}

TEST(Getopt, OpterrZeroIsSilent) {
  Scan s = scan({"rulc", "-x", "-f"}, kRulcOptions, 0);
  EXPECT_EQ(s.results, (std::vector<int>{'?', '?'}));
  EXPECT_EQ(s.messages, "");
}

TEST(Getopt, StatesAreIndependent) {
  // Two command lines scanned in turn do not share a position.
  Scan first = scan({"rulc", "-wn"});
  Scan second = scan({"rulc", "-m"});
  EXPECT_EQ(first.results, (std::vector<int>{'w', 'n'}));
  EXPECT_EQ(second.results, (std::vector<int>{'m'}));
}

}  // namespace
}  // namespace tarsel
