// Actions inside a macro body: recorded with copies of their operands, then replayed
// through the same emitter with each call's arguments.
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

Symbol parameter(std::string name, int position, int declared) {
  Symbol s;
  s.sname = std::move(name);
  s.stype = ST_MACRO_PARAMETER;
  s.number = position;
  s.ptype = declared;
  return s;
}

Param number_arg(int value) {
  Param p;
  p.ptype = 2;
  p.number = value;
  p.pname = std::to_string(value);
  return p;
}

Param variable_arg(const Symbol& s) {
  Param p;
  p.ptype = 8;
  p.symbol = s;
  p.pname = s.sname;
  return p;
}

class RecordingTest : public EmitterTest {
 protected:
  void start_definition(std::vector<std::string> names) {
    macro.mname = "m";
    macro.names = std::move(names);
    c.working_macro = &macro;
    c.defining_macro = true;
  }
  // Replays the body as a call with these arguments: bytes of each replayed entry.
  std::vector<Bytes> call(std::vector<Param> args) {
    c.defining_macro = false;
    c.expanding_macro = true;
    c.working_macro = &macro;
    c.working_param = &args;
    std::vector<Bytes> out;
    for (const Entry& e : macro.entries) {
      replay_entry(c, e);
      out.push_back(bytes());
    }
    c.working_param = nullptr;
    c.expanding_macro = false;
    return out;
  }

  Macro macro;
};

TEST_F(RecordingTest, AssignmentRecordsCopiesAndReplaysWithEachCallsArguments) {
  start_definition({"target", "amount"});
  {
    // the parameter symbols and operands die with the definition; the entry keeps copies
    Symbol target = parameter("target", 1, 2);
    Number op = num(1), amount{0, 2, "amount"};
    then_assignment(c, &target, &op, &amount, nullptr);
  }
  ASSERT_EQ(macro.entries.size(), 1u);
  const Entry& e = macro.entries[0];
  EXPECT_EQ(e.action, static_cast<int>(Action::Assignment));
  ASSERT_TRUE(std::holds_alternative<Symbol>(e.params[0]));
  EXPECT_EQ(std::get<Symbol>(e.params[0]).sname, "target");
  ASSERT_TRUE(std::holds_alternative<Number>(e.params[1]));
  EXPECT_EQ(std::get<Number>(e.params[1]).value, 1);
  ASSERT_TRUE(std::holds_alternative<Number>(e.params[2]));
  EXPECT_EQ(std::get<Number>(e.params[2]).pnumber, 2);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(e.params[3]));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(e.params[4]));
  EXPECT_EQ(bytes(), (Bytes{0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));  // recording builds nothing

  EXPECT_EQ(call({variable_arg(var("x", 12)), number_arg(5)}),
            (std::vector<Bytes>{{161, 4, 12, 0, 5, 0}}));
  EXPECT_EQ(call({variable_arg(var("w", 40)), number_arg(65535)}),
            (std::vector<Bytes>{{161, 4, 40, 0, 255, 255}}));
  // each call is checked anew with its own arguments
  EXPECT_EQ(failure([&] { call({variable_arg(var("x", 12)), number_arg(65536)}); }),
            (Failure{10, "number 65536 out of range (0-65535)"}));
  EXPECT_EQ(failure([&] { call({variable_arg(timer("t", 2)), number_arg(1)}); }),
            (Failure{20, "only \"=\" assignment allowed on a timer"}));
  EXPECT_EQ(err, "");
  call({variable_arg(var("r", 61)), number_arg(1)});
  EXPECT_EQ(err, "rules.rul(7): WARNING: Variable #61 reserved, Make sure you mean to use it\n");
}

}  // namespace
}  // namespace rulc::testing
