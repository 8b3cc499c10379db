// Reading frames: whole, in pieces, and damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lsp/framing.h"

namespace rul_lsp {
namespace {

// Feeds a MessageReader hand-made input through a callback and checks the bodies it hands on and
// the problems it names. Table tests go through expect_reads, which runs read_all on a case at
// three piece sizes and compares both lists in order. Tests that control how the bytes arrive, or
// watch frame_waiting or the size of the reads, bring their own callback. A callback fills at most
// size bytes and returns how many, with 0 for the end of the input.
struct Read {
  std::vector<std::string> bodies;
  std::vector<std::string> problems;
};

// What the reader makes of input given piece bytes at a time.
Read read_all(const std::string& input, std::size_t piece) {
  std::size_t at = 0;
  MessageReader reader([&](char* buffer, std::size_t size) -> long long {
    // The count is bounded by the room offered, the piece and what is left, so at never passes the
    // end and the subtraction can't wrap. With nothing left n is 0, which ends the input.
    const std::size_t n = std::min({size, piece, input.size() - at});
    std::memcpy(buffer, input.data() + at, n);
    at += n;
    return static_cast<long long>(n);
  });
  Read read;
  std::string body, problem;
  for (;;) {
    const auto r = reader.next(body, problem);
    // Stored before the result is looked at, since a problem can come along with a message or with
    // the end. Nothing here empties the string between calls, so a next that left old text in it
    // would show as a repeated problem.
    if (!problem.empty()) read.problems.push_back(problem);
    if (r == MessageReader::Result::End) break;
    if (r == MessageReader::Result::Message) read.bodies.push_back(body);
  }
  return read;
}

struct Case {
  std::string name;
  std::string input;
  std::vector<std::string> bodies;
  std::vector<std::string> problems;
};

// Each case read whole, a byte at a time and in pieces of 5.
void expect_reads(const std::vector<Case>& cases) {
  // The expected lists are the same for the three sizes, so a result must not depend on where the
  // reads are cut. A byte at a time also puts a cut between CR and LF.
  for (const Case& c : cases)
    for (std::size_t piece : {c.input.size(), std::size_t{1}, std::size_t{5}}) {
      SCOPED_TRACE(c.name + ", pieces of " + std::to_string(piece));
      const Read read = read_all(c.input, piece);
      EXPECT_EQ(read.bodies, c.bodies);
      EXPECT_EQ(read.problems, c.problems);
    }
}

const std::string kNext = frame("{\"b\":2}");

TEST(Framing, HeadersAsClientsWriteThem) {
  expect_reads({
      {"two frames", frame("{\"a\":1}") + kNext, {"{\"a\":1}", "{\"b\":2}"}, {}},
      {"another field, any case", "content-length: 2\r\nContent-Type: x\r\n\r\n[]", {"[]"}, {}},
      {"blanks around the length", "Content-Length:\t 2 \t\r\n\r\n[]", {"[]"}, {}},
      {"line feeds alone", "Content-Length: 2\n\n[]", {"[]"}, {}},
      {"blank lines between frames", "\r\n\r\n" + frame("[]") + "\r\n\n" + kNext, {"[]", "{\"b\":2}"}, {}},
      {"an empty body", "Content-Length: 0\r\n\r\n" + kNext, {"", "{\"b\":2}"}, {}},
  });
}

TEST(Framing, DamagedFramesAreNamedAndReadingGoesOn) {
  // With a length of 4, {"a":1} gives the body {"a" and leaves :1} on the line where the next
  // header starts; the leftover is skipped and the header still found. With a length of 5 in the
  // case after it, the leftover holds a header's text in quotes, which must be passed over for the
  // real one behind it.
  expect_reads({
      {"length no number", "Content-Length: x1\r\n\r\n" + kNext, {"{\"b\":2}"}, {"Content-Length is not a number: x1"}},
      {"no length", "Content-Type: a\r\n\r\n" + kNext, {"{\"b\":2}"}, {"a header without Content-Length"}},
      {"no header", "junk\r\n" + kNext, {"{\"b\":2}"}, {"a line that is no header skipped"}},
      {"length too large for any body", "Content-Length: 268435457\r\n\r\n" + kNext, {"{\"b\":2}"},
       {"Content-Length 268435457 is too large"}},
      {"length too short", "Content-Length: 4\r\n\r\n{\"a\":1}" + kNext, {"{\"a\"", "{\"b\":2}"},
       {"bytes outside a frame skipped"}},
      {"length too short, the rest with a header's text", "Content-Length: 5\r\n\r\n{\"t\":\"Content-Length: 3\"}" + kNext,
       {"{\"t\":", "{\"b\":2}"}, {"bytes outside a frame skipped"}},
      {"input ends in a body", "Content-Length: 10\r\n\r\n{", {}, {"the input ended inside a body"}},
      {"input ends in a header", "Content-Length: 10\r\n", {}, {"the input ended inside a header"}},
  });
}

// A length too large ends where a header of the next frame begins, whether that header has
// come whole or only its start, and whether the frames came in one read or many.
TEST(Framing, ALengthTooLargeLosesNoLaterFrame) {
  const std::string a = "{\"a\":1}";
  // This body is 21 bytes, so its length has two digits and a frame can be cut between them: 17
  // bytes past a are 16 for the field name, colon and blank, and one digit. With 19 the second
  // digit and the CR are in, but not the LF.
  const std::string next = frame("{\"text\":\"0123456789\"}");
  const std::string larger = "Content-Length larger than the body";
  const auto header_of = [](std::size_t length) { return "Content-Length: " + std::to_string(length) + "\r\n\r\n"; };
  // a large body, read into room of its length, ends there too
  const std::string large = "\"" + std::string(MessageReader::kLargeBody + 10, 'x') + "\"";
  // In the last case kNext follows the header at once, so no bytes are left for the body: the
  // problem is named but no message is handed on, unlike a stated length of 0, which gives an
  // empty body.
  expect_reads({
      {"the next frame whole inside", header_of(a.size() + next.size() - 2) + a + next + kNext,
       {a, "{\"text\":\"0123456789\"}", "{\"b\":2}"}, {larger}},
      {"three bytes too many", header_of(a.size() + 3) + a + next, {a, "{\"text\":\"0123456789\"}"}, {larger}},
      {"ending in the next length", header_of(a.size() + 17) + a + next, {a, "{\"text\":\"0123456789\"}"}, {larger}},
      {"ending before its line feed", header_of(a.size() + 19) + a + next, {a, "{\"text\":\"0123456789\"}"}, {larger}},
      {"a large body", header_of(3 * large.size()) + large + kNext, {large, "{\"b\":2}"}, {larger}},
      {"no body before the next frame", header_of(40) + kNext, {"{\"b\":2}"}, {larger}},
  });
}

// Inside JSON a header's text is in a string: its line end is escaped, or the string ends
// before the line does.
TEST(Framing, HeaderTextInsideABodyIsBody) {
  const std::string escaped = "{\"text\":\"Content-Length: 3\\r\\n\\r\\nabc\"}";
  const std::string quoted = "{\"text\": \"Content-Length: 5\"\r\n}";
  const std::string ending = "[\"Content-Length: 5\"]";
  const std::string last = "\"content-length: 5\"";
  expect_reads({
      {"escaped line end", frame(escaped) + kNext, {escaped, "{\"b\":2}"}, {}},
      {"string ended before the line", frame(quoted) + kNext, {quoted, "{\"b\":2}"}, {}},
      {"string ended before the body", frame(ending) + kNext, {ending, "{\"b\":2}"}, {}},
      {"the body a string", frame(last) + kNext, {last, "{\"b\":2}"}, {}},
  });
}

TEST(Framing, LargeBodiesBetweenSmallOnes) {
  // a large body leaves in the read buffer; what was read after it must stay for the next
  const std::string large = "\"" + std::string(3 * MessageReader::kLargeBody, 'x') + "\"";
  // The blank makes the second large body one byte longer than the first, so handing on the
  // earlier one again would be noticed.
  const std::string input = frame("{}") + frame(large) + frame("[1]") + frame(large + " ") + frame("[]");
  const std::vector<std::string> expected{"{}", large, "[1]", large + " ", "[]"};
  for (std::size_t piece : {std::size_t{7}, std::size_t{4096}, MessageReader::kLargeBody - 1, input.size()})
    EXPECT_EQ(read_all(input, piece).bodies, expected) << piece;
}

// A message is handed on once its body is there, without waiting for the frame after it;
// frame_waiting says whether that one has come whole.
TEST(Framing, AHalfReceivedNextFrameIsNotWaitedFor) {
  const std::string next = frame("{\"b\":2}");
  // The cuts fall inside the field name, near the header's end, before the last byte of the body
  // and after the whole frame.
  for (std::size_t half : {std::size_t{3}, std::size_t{20}, next.size() - 1, next.size()}) {
    SCOPED_TRACE(half);
    std::vector<std::string> reads{frame("{\"a\":1}") + next.substr(0, half), next.substr(half)};
    std::size_t calls = 0;
    MessageReader reader([&](char* buffer, std::size_t size) -> long long {
      if (calls == reads.size()) return 0;
      std::string& r = reads[calls];
      const std::size_t n = std::min(size, r.size());
      std::memcpy(buffer, r.data(), n);
      r.erase(0, n);
      // A string stays current until it is used up, so a reader that asks for less gets the rest
      // next time. Using up the second string before the first message is out would raise calls to
      // 2 and fail the check below.
      if (r.empty()) ++calls;
      return static_cast<long long>(n);
    });
    std::string body, problem;
    ASSERT_EQ(reader.next(body, problem), MessageReader::Result::Message);
    EXPECT_EQ(body, "{\"a\":1}");
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(reader.frame_waiting(), half == next.size());
    ASSERT_EQ(reader.next(body, problem), MessageReader::Result::Message);
    EXPECT_EQ(body, "{\"b\":2}");
    EXPECT_EQ(problem, "");
  }
}

TEST(Framing, FrameWaitingReadsTheHeaderAsTheReaderDoes) {
  struct Waiting {
    std::string after;
    bool waiting;
  };
  // The first two are complete; the third lacks one byte of its body, the fourth the blank line
  // that ends its header.
  for (const Waiting& w : {Waiting{"Content-Length:\t2 \r\n\r\n[]", true}, Waiting{"\r\ncontent-length: 2\n\n[]", true},
                           Waiting{"Content-Length: 3\r\n\r\n[]", false}, Waiting{"Content-Length: 2\r\n", false}}) {
    const std::string input = frame("{}") + w.after;
    MessageReader reader([&, at = std::size_t{0}](char* buffer, std::size_t size) mutable -> long long {
      const std::size_t n = std::min(size, input.size() - at);
      std::memcpy(buffer, input.data() + at, n);
      at += n;
      return static_cast<long long>(n);
    });
    std::string body, problem;
    reader.next(body, problem);
    EXPECT_EQ(reader.frame_waiting(), w.waiting) << w.after;
  }
}

TEST(Framing, HeaderLinesAreBounded) {
  const std::size_t limit = MessageReader::kMaxHeaderLine;
  const std::string refused = "a header line longer than 8192 bytes skipped";
  // The name, colon and blank take 9 bytes, so the field is exactly limit bytes long and one more
  // a puts it past the limit. The line end is not counted.
  const std::string field = "X-Field: " + std::string(limit - 9, 'a');
  expect_reads({
      {"a field at the limit", field + "\r\n" + frame("[]"), {"[]"}, {}},
      {"a field past it", field + "a\r\n" + frame("[]"), {"[]"}, {refused}},
      {"a line past it ending in a header", std::string(3 * limit, 'a') + frame("[]"), {"[]"},
       {"bytes outside a frame skipped"}},
      {"a length past it", "Content-Length: " + std::string(limit, ' ') + "2\r\n\r\n" + kNext, {"{\"b\":2}"}, {refused}},
  });
}

// A line that never ends is read in pieces of the same size, its start let go.
TEST(Framing, AnEndlessHeaderLineIsReadInBoundedRoom) {
  // These 16,777,216 bytes are made up as they are asked for, not stored. The CR LF at the head of
  // next ends the long line before the frame.
  const std::size_t endless = std::size_t{16} << 20;
  const std::string next = "\r\n" + frame("[]");
  std::size_t at = 0, largest = 0;
  MessageReader reader([&](char* buffer, std::size_t size) -> long long {
    largest = std::max(largest, size);
    const std::size_t n = std::min(size, endless + next.size() - at);
    for (std::size_t i = 0; i < n; ++i, ++at) buffer[i] = at < endless ? 'a' : next[at - endless];
    return static_cast<long long>(n);
  });
  std::string body, problem;
  EXPECT_EQ(reader.next(body, problem), MessageReader::Result::Message);
  EXPECT_EQ(problem, "a header line longer than 8192 bytes skipped");
  EXPECT_EQ(body, "[]");
  // A reader that kept the whole line would need room that grows with it; the largest read asked
  // for shows that it does not.
  EXPECT_LE(largest, 2 * MessageReader::kLargeBody);
}

}  // namespace
}  // namespace rul_lsp
