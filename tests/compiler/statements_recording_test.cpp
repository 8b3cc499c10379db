// Actions inside a macro body: recorded with copies of their operands, then replayed
// through the same emitter with each call's arguments.
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

// Checks that an action compiled inside a macro body builds no instruction at once but is stored
// as an entry, and that a later call turns the entry into bytes with that call's arguments. Small
// builders make parameter symbols, call arguments and operands that carry a parameter position.
// The fixture switches the shared compilation between defining and expanding, so start_definition
// must run first, then the emitters, then call. A table takes one action per row through
// recording, a good replay and, where given, a refused one. The order of a body's entries has its
// own test.
Symbol parameter(std::string name, int position, ParamType declared) {
  Symbol s;
  // The symbol's text is put into the long-lived store, because the name argument itself is gone
  // when this function returns.
  s.sname = kept(name);
  s.stype = ST_MACRO_PARAMETER;
  // Positions count from 1: parameter 1 is matched with the first name given to start_definition
  // and the first argument given to call.
  s.number = position;
  s.ptype = declared;
  return s;
}

// The value feeds the instruction bytes, while pname is the text that takes the parameter's place
// in the statement: 5 for n turns "w += n;" into "x += 5;" when w is given x.
Param number_arg(int value) {
  Param p;
  p.ptype = ParamType::Number;
  p.number = value;
  p.pname = std::to_string(value);
  return p;
}

// Holds a copy of the symbol, so the argument does not depend on the caller's object. Its name
// doubles as the replacement text, as when "w = r;" becomes "t = v;".
Param variable_arg(const Symbol& s) {
  Param p;
  p.ptype = ParamType::Variable;
  p.symbol = s;
  p.pname = s.sname;
  return p;
}

// Value and replacement text are given apart because they can differ: the module_point row passes
// the value "Turns on" but expects Turns_on in the expanded statement, and quoted arguments keep
// their quotes only in pname.
Param string_arg(std::string value, std::string pname) {
  Param p;
  p.ptype = ParamType::String;
  p.string = std::move(value);
  p.pname = std::move(pname);
  return p;
}

// Operands as a macro body passes them: parameter positions instead of values.
class BodyOps : public Ops {
 public:
  // The 0 is a mere placeholder value; the second member, the position, is what ties the operand
  // to an argument at replay. The name is the one that appears in errors such as "macro m
  // parameter p must be a number".
  const Number* pn(int position, std::string name) {
    return &numbers_.emplace_back(Number{0, position, std::move(name)});
  }
  const String* ps(int position, std::string name) {
    return &strings_.emplace_back(String{"", position, 0, std::move(name)});
  }
  // Declared as a variable parameter, yet a call may still give it a timer; the assignment rows
  // rely on this to reach the emitter's own timer rules.
  const Symbol* pv(int position, std::string name) {
    return &symbols_.emplace_back(parameter(std::move(name), position, ParamType::Variable));
  }

 private:
  // Deques keep the addresses of earlier elements valid while more are appended, so several
  // operands of one statement can be handed out as pointers. The base class keeps its own deques
  // private, hence a second set here.
  std::deque<Number> numbers_;
  std::deque<String> strings_;
  std::deque<Symbol> symbols_;
};

// One slot letter per recorded operand: N number, S string, Y symbol, - none.
std::string layout(const Entry& e) {
  // Slots are read in order and empty ones count, so the letters also show where an operand sits:
  // "S--S-" is a first and a fourth operand, with nulls between them and an unused fifth slot. An
  // unexpected type gives '?', which matches no expected layout.
  std::string out;
  for (const Operand& op : e.params) {
    if (std::holds_alternative<Number>(op)) out += 'N';
    else if (std::holds_alternative<String>(op)) out += 'S';
    else if (std::holds_alternative<Symbol>(op)) out += 'Y';
    else if (std::holds_alternative<std::monostate>(op)) out += '-';
    else out += '?';
  }
  return out;
}

class RecordingTest : public EmitterTest {
 protected:
  // Puts the compilation into the state in which emitters append to macro.entries instead of
  // filling c.fields. The entries are not cleared here, so a test that defines a second macro must
  // reset macro first.
  void start_definition(std::vector<std::string> names) {
    macro.mname = "m";
    macro.names = std::move(names);
    c.working_macro = &macro;
    c.defining_macro = true;
  }
  // Replays the body as a call with these arguments: bytes of each replayed entry.
  // Each entry starts from its recorded statement text, as a macro expansion does.
  std::vector<Bytes> call(std::vector<Param> args) {
    // The whole expansion state is set on each call, so a test may call the same body repeatedly,
    // or right after its definition, without other preparation.
    c.defining_macro = false;
    c.expanding_macro = true;
    c.working_macro = &macro;
    // The compilation gets a pointer to this function's own parameter, which is why it is set back
    // to null before returning.
    c.working_param = &args;
    std::vector<Bytes> out;
    for (const Entry& e : macro.entries) {
      // The replay rewrites this text with the arguments' names. After the loop it holds the text
      // of the last entry, which the table test compares.
      c.new_comment = e.comment;
      e.replay(c, e);
      // The bytes are copied after each entry because the next replay overwrites the same
      // c.fields.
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
    Symbol target = parameter("target", 1, ParamType::Variable);
    // Operator 1 goes with "+=" and 0 with "=", as the table rows below show. The amount has no
    // value of its own, only position 2.
    Number op = num(1), amount{0, 2, "amount"};
    then_assignment(c, &target, &op, &amount, nullptr);
  }
  ASSERT_EQ(macro.entries.size(), 1u);
  const Entry& e = macro.entries[0];
  // The entry must name the replay function of the emitter that recorded it; another one would
  // read the same slots with other meanings.
  EXPECT_EQ(e.replay, kReplay<then_assignment>);
  ASSERT_TRUE(std::holds_alternative<Symbol>(e.params[0]));
  EXPECT_EQ(std::get<Symbol>(e.params[0]).sname, "target");
  ASSERT_TRUE(std::holds_alternative<Number>(e.params[1]));
  EXPECT_EQ(std::get<Number>(e.params[1]).value, 1);
  ASSERT_TRUE(std::holds_alternative<Number>(e.params[2]));
  EXPECT_EQ(std::get<Number>(e.params[2]).pnumber, 2);
  // A null operand still takes its slot, so later operands keep their places: slot 3 is the null
  // passed to the emitter, and slot 4 is beyond the operands of an assignment.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(e.params[3]));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(e.params[4]));
  EXPECT_EQ(bytes(), (Bytes{0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));  // recording builds nothing

  // Two calls on one entry show that replay leaves the recorded operands as they were. The amount
  // is split low byte first: 5 gives 5, 0 and 65535 gives 255, 255.
  EXPECT_EQ(call({variable_arg(var("x", 12)), number_arg(5)}),
            (std::vector<Bytes>{{161, 4, 12, 0, 5, 0}}));
  EXPECT_EQ(call({variable_arg(var("w", 40)), number_arg(65535)}),
            (std::vector<Bytes>{{161, 4, 40, 0, 255, 255}}));
  // each call is checked anew with its own arguments
  EXPECT_EQ(failure([&] { call({variable_arg(var("x", 12)), number_arg(65536)}); }),
            (Failure{10, "number 65536 out of range (0-65535)"}));
  // Whether the target is a timer is known only from the argument, so "+=" on it can be refused at
  // the call but not at the definition.
  EXPECT_EQ(failure([&] { call({variable_arg(timer("t", 2)), number_arg(1)}); }),
            (Failure{20, "only \"=\" assignment allowed on a timer"}));
  // The good calls gave no warnings, and the fatal errors travelled as exceptions without being
  // written to this text. That leaves it empty for the exact comparison after the next call.
  EXPECT_EQ(err, "");
  call({variable_arg(var("r", 61)), number_arg(1)});
  EXPECT_EQ(err, "rules.rul(7): WARNING: Variable #61 reserved, Make sure you mean to use it\n");
}

// One row for one recorded statement. Without a refused value the bad_args are not used, as for
// load_data_to(x), which takes no parameters and so has no argument to get wrong.
struct ReplayCase {
  const char* what;
  Replay replay;
  std::vector<std::string> names;                     // the macro's parameters
  std::function<void(Compilation&, BodyOps&)> body;   // the statement in the body
  std::string layout;                                 // the recorded operands
  std::string text;                                   // the statement's text in the body
  std::vector<Param> args;                            // a call that compiles ...
  Bytes expected;
  std::string expanded_text;                          // ... with this text
  std::vector<Param> bad_args;                        // a call that is refused
  std::optional<Failure> refused;
};

TEST_F(RecordingTest, EveryActionReplaysThroughItsEmitter) {
  const Symbol x = var("x", 12), v = var("v", 9), t = timer("t", 2);
  // Expected bytes can be worked out from the arguments: value 1000 ends in 232, 3 since 3 * 256 +
  // 232 = 1000, and "P/32" gives 31, 15 because key and house count from 0. Bad arguments cover
  // range errors, a string for a number parameter, and a missing argument. The macro parameter
  // named A checks that its argument "A/21" is used rather than house A.
  const std::vector<ReplayCase> cases = {
      {"module_point", kReplay<then_module_point>, {"mp", "st"},
       [](auto& c, auto& o) { then_module_point(c, o.ps(1, "mp"), nullptr, nullptr, o.ps(2, "st")); },
       "S--S-", "module_point(mp, st);",
       {string_arg("3/4", "\"3/4\""), string_arg("Turns on", "Turns_on")}, {0, 4, 4, 3, 1, 0},
       "module_point(\"3/4\", Turns_on);",
       {string_arg("3/16", "\"3/16\""), string_arg("Turns on", "Turns_on")},
       Failure{20, "point 16 out of range (0-15)"}},
      {"set_slave_variable", kReplay<then_set_slave_variable>, {"type", "mod", "val"},
       [](auto& c, auto& o) { then_set_slave_variable(c, o.ps(1, "type"), o.pn(2, "mod"), o.n(5), o.pn(3, "val")); },
       "SNNN-", "set_slave_variable(type, mod, 5, val);",
       {string_arg("Vantel", "\"Vantel\""), number_arg(5), number_arg(1000)}, {32, 4, 69, 5, 232, 3},
       "set_slave_variable(\"Vantel\", 5, 5, 1000);",
       {string_arg("Vantel", "\"Vantel\""), number_arg(5), number_arg(40000)},
       Failure{10, "value 40000 out of range (0-32767)"}},
      {"load_data_to", kReplay<then_load_data_to>, {},
       [](auto& c, auto& o) { then_load_data_to(c, o.v("x", 12)); },
       "Y----", "load_data_to(x);", {}, {64, 4, 12, 0, 0, 0}, "load_data_to(x);", {}, std::nullopt},
      {"transmit_x10, a parameter named like a house", kReplay<then_transmit_x10>, {"A", "n"},
       [](auto& c, auto& o) { then_transmit_x10(c, o.ps(1, "A"), o.pn(2, "n"), nullptr); },
       "SN---", "transmit_x10(A, n);",
       {string_arg("A/21", "\"A/21\""), number_arg(4)}, {96, 4, 20, 48, 0, 0},
       "transmit_x10(\"A/21\", 4);",
       {string_arg("A/19", "\"A/19\""), number_arg(4)},
       Failure{21, "repeat count 4 illegal with key code 19"}},
      {"assignment", kReplay<then_assignment>, {"w", "n"},
       [](auto& c, auto& o) { Number op = num(1); then_assignment(c, o.pv(1, "w"), &op, o.pn(2, "n"), nullptr); },
       "YNN--", "w += n;",
       {variable_arg(x), number_arg(5)}, {161, 4, 12, 0, 5, 0}, "x += 5;",
       {variable_arg(t), number_arg(5)}, Failure{20, "only \"=\" assignment allowed on a timer"}},
      {"assignment of a variable", kReplay<then_assignment>, {"w", "r"},
       [](auto& c, auto& o) { Number op = num(0); then_assignment(c, o.pv(1, "w"), &op, nullptr, o.pv(2, "r")); },
       "YN-Y-", "w = r;",
       {variable_arg(t), variable_arg(v)}, {131, 4, 2, 128, 9, 0}, "t = v;",
       {variable_arg(v)}, Failure{20, "macro m has no argument for parameter r"}},
      {"transmit_ir", kReplay<then_transmit_ir>, {"mod", "z", "ir"},
       [](auto& c, auto& o) { then_transmit_ir(c, nullptr, o.pn(1, "mod"), o.pn(2, "z"), o.pn(3, "ir"), nullptr); },
       "-NNN-", "transmit_ir(mod, z, ir);",
       {number_arg(3), number_arg(2), number_arg(1024)}, {128, 6, 2, 3, 0, 4}, "transmit_ir(3, 2, 1024);",
       {number_arg(0), number_arg(1), number_arg(5)}, Failure{20, "module 0 only has one zone (0)"}},
      {"transmit_ir of a global variable", kReplay<then_transmit_ir>, {},
       [](auto& c, auto& o) { then_transmit_ir(c, nullptr, nullptr, nullptr, nullptr, o.v("v", 9)); },
       "----Y", "transmit_ir(v);", {}, {128, 5, 0, 128, 9, 0}, "transmit_ir(v);", {}, std::nullopt},
      {"send_rcs_x10", kReplay<then_send_rcs_x10>, {"h", "cmd", "s"},
       [](auto& c, auto& o) { then_send_rcs_x10(c, o.ps(1, "h"), o.ps(2, "cmd"), o.pn(3, "s")); },
       "SSN--", "send_rcs_x10(h, cmd, s);",
       {string_arg("A", "\"A\""), string_arg("Setpoint", "\"Setpoint\""), number_arg(75)},
       {160, 5, 2, 0, 7, 0}, "send_rcs_x10(\"A\", \"Setpoint\", 75);",
       {string_arg("A", "\"A\""), string_arg("setpoint", "\"setpoint\""), number_arg(3)},
       Failure{10, "setpoint 3 out of range (4-99)"}},
      {"send_gandry_thermostat", kReplay<then_send_gandry_thermostat>, {"g", "cmd"},
       [](auto& c, auto& o) { then_send_gandry_thermostat(c, o.pn(1, "g"), o.ps(2, "cmd"), o.n(50)); },
       "NSN--", "send_gandry_thermostat(g, cmd, 50);",
       {number_arg(5), string_arg("setpoint", "\"setpoint\"")}, {192, 5, 0, 5, 50, 0},
       "send_gandry_thermostat(5, \"setpoint\", 50);",
       {number_arg(64), string_arg("setpoint", "\"setpoint\"")}, Failure{10, "number 64 out of range (1-63)"}},
      {"x10_preset_dim", kReplay<then_x10_preset_dim>, {"maker", "x", "lvl"},
       [](auto& c, auto& o) { then_x10_preset_dim(c, o.pn(1, "maker"), o.ps(2, "x"), nullptr, o.pn(3, "lvl")); },
       "NS-N-", "x10_preset_dim(maker, x, lvl);",
       {number_arg(1), string_arg("P/32", "\"P/32\""), number_arg(63)}, {160, 6, 31, 15, 63, 0},
       "x10_preset_dim(1, \"P/32\", 63);",
       {number_arg(0), string_arg("A/1", "\"A/1\""), number_arg(40)},
       Failure{10, "PCS preset dim level 40 out of range (0-31)"}},
      {"x10_quick_on", kReplay<then_x10_quick_on>, {"x"},
       [](auto& c, auto& o) { then_x10_quick_on(c, o.ps(1, "x"), nullptr); },
       "S----", "x10_quick_on(x);", {string_arg("A/3", "\"A/3\"")}, {0, 6, 2, 0, 0, 0},
       "x10_quick_on(\"A/3\");", {string_arg("A/0", "\"A/0\"")}, Failure{20, "key code 0 out of range (1-32)"}},
      {"x10_quick_off", kReplay<then_x10_quick_off>, {"h", "k"},
       [](auto& c, auto& o) { then_x10_quick_off(c, o.ps(1, "h"), o.pn(2, "k")); },
       "SN---", "x10_quick_off(h, k);", {string_arg("P", "\"P\""), number_arg(16)}, {32, 6, 15, 15, 0, 0},
       "x10_quick_off(\"P\", 16);", {string_arg("Q", "\"Q\""), number_arg(1)},
       Failure{20, "house code Q out of range (A-P)"}},
      {"send_page", kReplay<then_send_page>, {"p"},
       [](auto& c, auto& o) { then_send_page(c, o.pn(1, "p")); },
       "N----", "send_page(p);", {number_arg(15)}, {96, 6, 15, 0, 0, 0}, "send_page(15);",
       {number_arg(16)}, Failure{10, "page number 16 out of range (1-15)"}},
      {"send_page given a string", kReplay<then_send_page>, {"p"},
       [](auto& c, auto& o) { then_send_page(c, o.pn(1, "p")); },
       "N----", "send_page(p);", {number_arg(1)}, {96, 6, 1, 0, 0, 0}, "send_page(1);",
       {string_arg("1", "\"1\"")}, Failure{20, "macro m parameter p must be a number"}},
      {"transmit_x10_group", kReplay<then_transmit_x10_group>, {"h", "cmd", "lvl"},
       [](auto& c, auto& o) { then_transmit_x10_group(c, o.ps(1, "h"), o.pn(2, "cmd"), o.pn(3, "lvl")); },
       "SNN--", "transmit_x10_group(h, cmd, lvl);",
       {string_arg("C", "\"C\""), number_arg(1), number_arg(63)}, {192, 6, 1, 2, 63, 0},
       "transmit_x10_group(\"C\", 1, 63);",
       {string_arg("C", "\"C\""), number_arg(1), number_arg(64)},
       Failure{10, "Leviton preset dim level 64 out of range (0-63)"}},
      {"transmit_voxlet", kReplay<then_transmit_voxlet>, {"mod", "msg"},
       [](auto& c, auto& o) { then_transmit_voxlet(c, nullptr, o.pn(1, "mod"), o.pn(2, "msg")); },
       "-NN--", "transmit_voxlet(mod, msg);", {number_arg(128), number_arg(31)}, {224, 6, 31, 128, 0, 0},
       "transmit_voxlet(128, 31);", {number_arg(128), number_arg(32)},
       Failure{20, "message 32 out of range (0-31)"}},
      {"transmit_ascii_message", kReplay<then_transmit_ascii_message>, {"mod", "w"},
       [](auto& c, auto& o) { then_transmit_ascii_message(c, nullptr, o.pn(1, "mod"), nullptr, o.pv(2, "w")); },
       "-N-Y-", "transmit_ascii_message(mod, w);", {number_arg(5), variable_arg(v)}, {0, 7, 0, 133, 9, 0},
       "transmit_ascii_message(5, v);", {number_arg(128), variable_arg(v)},
       Failure{20, "module 128 out of range (0-127)"}},
  };
  for (const ReplayCase& k : cases) {
    SCOPED_TRACE(k.what);
    // Drops the entry of the row before; otherwise the count below would be 2 and entries[0] would
    // belong to the wrong action. It must precede start_definition, which fills in the name and
    // parameters.
    macro = Macro{};
    // The row before left real bytes behind. With the marker values back, the later check can
    // prove that recording touched none of the six.
    c.fields = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    start_definition(k.names);
    {
      BodyOps ops;  // gone before the call: the entry must hold copies
      k.body(c, ops);
    }
    // Stops the test here if nothing was recorded, since the lines below index entry 0.
    ASSERT_EQ(macro.entries.size(), 1u);
    macro.entries[0].comment = k.text;  // what add_instruction stores in the entry
    EXPECT_EQ(macro.entries[0].replay, k.replay);
    EXPECT_EQ(layout(macro.entries[0]), k.layout);
    EXPECT_EQ(bytes(), (Bytes{0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));

    // Comparing whole vectors also proves that one entry gives exactly one instruction.
    EXPECT_EQ(call(k.args), std::vector<Bytes>{k.expected});
    EXPECT_EQ(c.new_comment, k.expanded_text);
    if (k.refused) {
      // The refused call runs on the same entry as the good one, so the error comes from the new
      // arguments and not from how the statement was recorded.
      EXPECT_EQ(failure([&] { call(k.bad_args); }), k.refused);
    }
  }
  EXPECT_EQ(err, "");
}

// Mixes a parameter with literal operands: the argument 9 must reach the first page and leave the
// literal 3 of the last one alone. Two entries share an emitter, so a mix-up of their operands or
// order would show in the bytes.
TEST_F(RecordingTest, BodyEntriesReplayInOrder) {
  start_definition({"n"});
  {
    BodyOps o;
    then_send_page(c, o.pn(1, "n"));
    then_x10_quick_on(c, o.s("B/2"), nullptr);
    then_send_page(c, o.n(3));
  }
  EXPECT_EQ(call({number_arg(9)}),
            (std::vector<Bytes>{{96, 6, 9, 0, 0, 0}, {0, 6, 1, 1, 0, 0}, {96, 6, 3, 0, 0, 0}}));
}

}  // namespace
}  // namespace rulc::testing
