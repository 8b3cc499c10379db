// A compilation to run emitters on directly, and readable ways to build operands and read
// back the six bytes or the fatal error.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compiler/actions.h"
#include "compiler/conditions.h"
#include "compiler/operands.h"
#include "compiler/recording.h"

namespace rulc::testing {

// The instruction as its record stores it: subcode, code, address LSB/MSB, constant LSB/MSB.
using Bytes = std::array<int, 6>;

inline Bytes bytes_of(const InstructionFields& f) {
  return {f.subcode, f.code, f.address_LSB, f.address_MSB, f.constant_LSB, f.constant_MSB};
}

inline Number num(int value) { return Number{value, 0, ""}; }
inline String str(std::string value) { return String{std::move(value), 0, 0, ""}; }
// A text for a symbol built by hand; it lives as long as the test program.
inline Text kept(std::string_view text) {
  static TextStore store;
  return store.keep(text);
}

inline Symbol named(std::string name, int kind, int snumber) {
  Symbol s;
  s.sname = kept(name);
  s.stype = kind;
  s.snumber = snumber;
  s.defined = DEF_USER;
  return s;
}
inline Symbol var(std::string name, int snumber) { return named(std::move(name), ST_VARIABLE, snumber); }
inline Symbol timer(std::string name, int snumber) { return named(std::move(name), ST_TIMER, snumber); }

struct Failure {
  int status;
  std::string message;  // without the file and line prefix and the line feed
  bool operator==(const Failure&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << f.status << " \"" << f.message << "\"";
}

// Operands that live as long as the case that uses them: o.n(5), o.s("A/1"), o.v("x", 7).
class Ops {
 public:
  const Number* n(int value) { return &numbers_.emplace_back(num(value)); }
  const String* s(std::string value) { return &strings_.emplace_back(str(std::move(value))); }
  const Symbol* v(std::string name, int snumber) {
    return &symbols_.emplace_back(var(std::move(name), snumber));
  }
  const Symbol* t(std::string name, int snumber) {
    return &symbols_.emplace_back(timer(std::move(name), snumber));
  }

 private:
  std::deque<Number> numbers_;
  std::deque<String> strings_;
  std::deque<Symbol> symbols_;
};

// One statement and what it must give: its six bytes, or its fatal error.
struct Case {
  const char* what;
  std::function<void(Compilation&, Ops&)> emit;
  std::variant<Bytes, Failure> expected;
};

class EmitterTest : public ::testing::Test {
 protected:
  static constexpr const char* kPrefix = "rules.rul(7): FATAL: ";

  EmitterTest() : c(tarsel::TextSink(&err)) {
    c.working_filename = "rules.rul";
    c.lineno = 7;
    // what the instruction before left behind: every emitter must overwrite all six
    c.fields = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
  }

  Bytes bytes() const { return bytes_of(c.fields); }

  // The fatal error the call ends with; nullopt when it returns.
  std::optional<Failure> failure(const std::function<void()>& call) {
    try {
      call();
    } catch (const FatalError& e) {
      std::string text = e.text;
      if (text.rfind(kPrefix, 0) == 0) text.erase(0, std::char_traits<char>::length(kPrefix));
      if (!text.empty() && text.back() == '\n') text.pop_back();
      return Failure{e.status, text};
    }
    return std::nullopt;
  }

  // Runs each case on fields left dirty by an earlier instruction.
  void check(const std::vector<Case>& cases) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      c.fields = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
      Ops ops;
      std::optional<Failure> f = failure([&] { k.emit(c, ops); });
      if (const Bytes* b = std::get_if<Bytes>(&k.expected)) {
        EXPECT_EQ(f, std::nullopt);
        if (!f) {
          EXPECT_EQ(bytes(), *b);
        }
      } else {
        EXPECT_EQ(f, std::get<Failure>(k.expected));
      }
    }
  }

  std::string err;
  Compilation c;
};

}  // namespace rulc::testing
