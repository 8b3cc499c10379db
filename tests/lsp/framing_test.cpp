// Reading frames: whole, in pieces, and damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lsp/framing.h"

namespace rul_lsp {
namespace {

// What the reader makes of input given piece bytes at a time.
std::vector<std::string> read_all(const std::string& input, std::size_t piece,
                                  std::vector<std::string>* problems = nullptr) {
  std::size_t at = 0;
  MessageReader reader([&](char* buffer, std::size_t size) -> long long {
    const std::size_t n = std::min({size, piece, input.size() - at});
    std::memcpy(buffer, input.data() + at, n);
    at += n;
    return static_cast<long long>(n);
  });
  std::vector<std::string> bodies;
  std::string body, problem;
  for (;;) {
    const auto r = reader.next(body, problem);
    if (!problem.empty() && problems) problems->push_back(problem);
    if (r == MessageReader::Result::End) break;
    if (r == MessageReader::Result::Message) bodies.push_back(body);
  }
  return bodies;
}

TEST(Framing, FramesWholeAndInPieces) {
  const std::string input = frame("{\"a\":1}") + "content-length: 2\r\nContent-Type: x\r\n\r\n[]" + frame("{}");
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}})
    EXPECT_EQ(read_all(input, piece), (std::vector<std::string>{"{\"a\":1}", "[]", "{}"})) << piece;
}

TEST(Framing, LargeBodiesBetweenSmallOnes) {
  // a large body leaves in the read buffer; what was read after it must stay for the next
  const std::string large = "\"" + std::string(3 * MessageReader::kLargeBody, 'x') + "\"";
  const std::string input = frame("{}") + frame(large) + frame("[1]") + frame(large + " ") + frame("[]");
  const std::vector<std::string> expected{"{}", large, "[1]", large + " ", "[]"};
  for (std::size_t piece : {std::size_t{7}, std::size_t{4096}, input.size()})
    EXPECT_EQ(read_all(input, piece), expected) << piece;
}

TEST(Framing, WrongLengthsAndHeadersAreReportedAndReadingGoesOn) {
  struct Case {
    std::string input;
    std::vector<std::string> bodies;
  };
  const std::string next = frame("{\"b\":2}");
  const std::string large = "\"" + std::string(MessageReader::kLargeBody + 10, 'x') + "\"";
  for (const Case& c : {
           // too short: the rest runs into the next header
           Case{"Content-Length: 4\r\n\r\n{\"a\":1}" + next, {"{\"a\"", "{\"b\":2}"}},
           // too long: the body ends where whole JSON meets the next header
           Case{"Content-Length: 40\r\n\r\n{\"a\":1}" + next, {"{\"a\":1}", "{\"b\":2}"}},
           Case{"Content-Length: " + std::to_string(3 * large.size()) + "\r\n\r\n" + large + next,
                {large, "{\"b\":2}"}},
           Case{"Content-Length: x1\r\n\r\n" + next, {"{\"b\":2}"}},
           Case{"Content-Type: a\r\n\r\n" + next, {"{\"b\":2}"}},
           Case{"Content-Length: 99999999999999\r\n\r\n" + next, {"{\"b\":2}"}},
           Case{"junk\r\n" + next, {"{\"b\":2}"}},
           Case{"Content-Length: 10\r\n\r\n{", {}},
       }) {
    std::vector<std::string> problems;
    EXPECT_EQ(read_all(c.input, 5, &problems), c.bodies) << c.input;
    EXPECT_FALSE(problems.empty()) << c.input;
  }
}

TEST(Framing, HeaderTextInsideAStringIsBody) {
  const std::string body = "{\"text\":\"Content-Length: 3\\r\\n\\r\\nabc\"}";
  EXPECT_EQ(read_all(frame(body), 4), std::vector<std::string>{body});
}

}  // namespace
}  // namespace rul_lsp
