// Every action statement form: the six bytes it compiles to and the errors it stops with.
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

// Calls the emitters for action statements directly, with no source text, and pins the six bytes
// or the failure each one gives. A row holds a label, a lambda and the expected result; the lambda
// gets the Compilation and an Ops that makes the operands (o.s text, o.n numbers, o.v variables,
// o.t timers), with nullptr for an operand left out. Read low byte first, the first two bytes tell
// the actions apart in steps of 32: 0, 4 is 1024 and 32, 4 is 1056. Where a row holds two faults,
// the expected message fixes which check comes first.
constexpr int PCS = 0, Leviton = 1;

// Adds nothing to EmitterTest; it only gives these tests a suite name of their own.
class ActionTest : public EmitterTest {};

// The address comes either as one text, "1/2", or as two numbers, and is stored with the point
// before the module: 1/2 becomes 2, 1. The fifth byte is 1 for "Turns on" and 0 for "Turns off",
// whatever the case of the letters. The same words get other numbers in a condition, where "Turns
// on" is 3, so the two word lists can't be merged.
TEST_F(ActionTest, ModulePoint) {
  // "Is on" is a good status for a condition but no action, so it must fail here; the message
  // quotes it in lower case. "5/" has a slash but no point, and fails as a whole address instead
  // of being read as point 0.
  check({
      {"1/2 Turns on", [](auto& c, auto& o) { then_module_point(c, o.s("1/2"), nullptr, nullptr, o.s("Turns on")); },
       Bytes{0, 4, 2, 1, 1, 0}},
      {"128, 15, TURNS OFF", [](auto& c, auto& o) { then_module_point(c, nullptr, o.n(128), o.n(15), o.s("TURNS OFF")); },
       Bytes{0, 4, 15, 128, 0, 0}},
      {"a condition status", [](auto& c, auto& o) { then_module_point(c, o.s("1/2"), nullptr, nullptr, o.s("Is on")); },
       Failure{20, R"(illegal value "is on" for IO state)"}},
      {"point 16", [](auto& c, auto& o) { then_module_point(c, nullptr, o.n(1), o.n(16), o.s("Turns on")); },
       Failure{20, "point 16 out of range (0-15)"}},
      {"5 without a point", [](auto& c, auto& o) { then_module_point(c, o.s("5/"), nullptr, nullptr, o.s("Turns on")); },
       Failure{20, R"(module/point "5/" invalid)"}},
  });
}

// The type shares a byte with the module: Vantel adds 64, so Vantel module 5 is 69, while Tarsel
// leaves the module as it is. That works only because modules stop at 63, which keeps the 64 bit
// free. A type that is not Vantel, ignoring case, counts as Tarsel, so "vantl" compiles without an
// error.
TEST_F(ActionTest, SetSlaveVariable) {
  // Builds the lambda for one row. It must capture by copy, because the returned lambda runs after
  // this call has ended and references to its parameters would dangle.
  auto slave = [](const char* type, int module, int variable, int value) {
    return [=](Compilation& c, Ops& o) {
      then_set_slave_variable(c, o.s(type), o.n(module), o.n(variable), o.n(value));
    };
  };
  // The value takes the last two bytes, low byte first: 32767 is 255, 127. The failing rows carry
  // further bad operands on purpose: module 64 comes with variable 64 and value 40000, yet the
  // module is reported, and variable -1 is reported before value 40000. So the checks run in the
  // order module, variable, value.
  check({
      {"VANTEL 5, 5, 100", slave("VANTEL", 5, 5, 100), Bytes{32, 4, 69, 5, 100, 0}},
      {"Tarsel 63, 63, 32767", slave("Tarsel", 63, 63, 32767), Bytes{32, 4, 63, 63, 255, 127}},
      {"a misspelt type is Tarsel", slave("vantl", 0, 0, 0), Bytes{32, 4, 0, 0, 0, 0}},
      {"module 64", slave("Vantel", 64, 64, 40000), Failure{10, "slave module 64 out of range (0-63)"}},
      {"variable -1", slave("Vantel", 0, -1, 40000), Failure{10, "slave variable -1 out of range (0-63)"}},
      {"value 32768", slave("Vantel", 0, 0, 32768), Failure{10, "value 32768 out of range (0-32767)"}},
  });
}

// Just the number of the name is stored, low byte first in the third and fourth bytes: 300 is 44 +
// 1 * 256. Nothing in the bytes tells a timer from a variable, so timer 5 compiles to what a
// variable numbered 5 would give.
TEST_F(ActionTest, LoadDataToTakesTheNumberOfAnyName) {
  check({
      {"variable 12", [](auto& c, auto& o) { then_load_data_to(c, o.v("x", 12)); }, Bytes{64, 4, 12, 0, 0, 0}},
      {"variable 300", [](auto& c, auto& o) { then_load_data_to(c, o.v("x", 300)); }, Bytes{64, 4, 44, 1, 0, 0}},
      {"timer 5", [](auto& c, auto& o) { then_load_data_to(c, o.t("t", 5)); }, Bytes{64, 4, 5, 0, 0, 0}},
  });
}

// The key code is stored less one, and the next byte packs the repeat count less one into its high
// four bits above the house, A being 0. "B/21" with 3 gives 20 and 2 * 16 + 1 = 33; the top count,
// 16, gives 15 * 16 = 240 for house A. A count of 17 would no longer fit the four bits. With no
// count the high bits are 0, the same as for a count of 1.
TEST_F(ActionTest, TransmitX10RepeatsOnlyDimAndBright) {
  // What the first number means depends on the text. After "A/21" it is the repeat count and a
  // second number is ignored, so 3, 9 gives 2 * 16 = 32; after a bare "C" it is the key code and
  // the second number is the count. Key code 19 compiles when no count is given but refuses even a
  // count of 1, so the check must look at whether a count is present and not at its value.
  check({
      {"B/21, 3", [](auto& c, auto& o) { then_transmit_x10(c, o.s("B/21"), o.n(3), nullptr); },
       Bytes{96, 4, 20, 33, 0, 0}},
      {"A/21, 16", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A/21"), o.n(16), nullptr); },
       Bytes{96, 4, 20, 240, 0, 0}},
      {"P/22 once", [](auto& c, auto& o) { then_transmit_x10(c, o.s("P/22"), nullptr, nullptr); },
       Bytes{96, 4, 21, 15, 0, 0}},
      {"C, 22, 2", [](auto& c, auto& o) { then_transmit_x10(c, o.s("C"), o.n(22), o.n(2)); },
       Bytes{96, 4, 21, 18, 0, 0}},
      {"D, 19", [](auto& c, auto& o) { then_transmit_x10(c, o.s("D"), o.n(19), nullptr); },
       Bytes{96, 4, 18, 3, 0, 0}},
      {"A/21, 3, 9: the second number is not read", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A/21"), o.n(3), o.n(9)); },
       Bytes{96, 4, 20, 32, 0, 0}},
      {"A/19, 1", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A/19"), o.n(1), nullptr); },
       Failure{21, "repeat count 1 illegal with key code 19"}},
      {"A, 19, 5", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A"), o.n(19), o.n(5)); },
       Failure{21, "repeat count 5 illegal with key code 19"}},
      {"A/21, 0", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A/21"), o.n(0), nullptr); },
       Failure{10, "repeat count 0 out of range (1-16)"}},
      {"A/22, 17", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A/22"), o.n(17), nullptr); },
       Failure{10, "repeat count 17 out of range (1-16)"}},
      {"A without a key", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A"), nullptr, nullptr); },
       Failure{20, R"(house code/key code "A" invalid)"}},
      {"A, 33", [](auto& c, auto& o) { then_transmit_x10(c, o.s("A"), o.n(33), nullptr); },
       Failure{20, "key code 33 out of range (1-32)"}},
  });
}

// Whether an address is given picks the instruction: without one it is the local form, 128, 5, and
// with one the remote form, 128, 6. Even the address 0, 0 makes it remote, so presence has to be
// tested by pointer and not by value. In the local form a variable is marked by 128 in the fourth
// byte and its number takes the place of the ir number. A remote address is stored zone first, so
// 3/2 becomes 2, 3.
TEST_F(ActionTest, TransmitIrLocalVariableAndRemote) {
  // The zone range is checked before the rule that module 0 has just zone 0: zone 16 on module 0
  // gets the range message, zone 1 the other. That row also has ir number 0, which shows the
  // address is checked before the number. The ir number runs from 1 to 1024, the top value being
  // stored as 0, 4.
  check({
      {"(5)", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, nullptr, nullptr, o.n(5), nullptr); },
       Bytes{128, 5, 0, 0, 5, 0}},
      {"(v)", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, nullptr, nullptr, nullptr, o.v("v", 9)); },
       Bytes{128, 5, 0, 128, 9, 0}},
      {"(3/2, 1024)", [](auto& c, auto& o) { then_transmit_ir(c, o.s("3/2"), nullptr, nullptr, o.n(1024), nullptr); },
       Bytes{128, 6, 2, 3, 0, 4}},
      {"(0, 0, 5) is remote", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, o.n(0), o.n(0), o.n(5), nullptr); },
       Bytes{128, 6, 0, 0, 5, 0}},
      {"(128, 15, 1)", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, o.n(128), o.n(15), o.n(1), nullptr); },
       Bytes{128, 6, 15, 128, 1, 0}},
      {"(0, 1, 5)", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, o.n(0), o.n(1), o.n(5), nullptr); },
       Failure{20, "module 0 only has one zone (0)"}},
      {"(0, 16, 0)", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, o.n(0), o.n(16), o.n(0), nullptr); },
       Failure{20, "zone 16 out of range (0-15)"}},
      {"(129, 0, 5)", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, o.n(129), o.n(0), o.n(5), nullptr); },
       Failure{20, "module 129 out of range (0-128)"}},
      {"(3, 5) without a zone", [](auto& c, auto& o) { then_transmit_ir(c, o.s("3"), nullptr, nullptr, o.n(5), nullptr); },
       Failure{20, R"(module/zone "3" invalid)"}},
      {"(0)", [](auto& c, auto& o) { then_transmit_ir(c, nullptr, nullptr, nullptr, o.n(0), nullptr); },
       Failure{10, "ir number 0 out of range (1-1024)"}},
      {"(1/1, 1025)", [](auto& c, auto& o) { then_transmit_ir(c, o.s("1/1"), nullptr, nullptr, o.n(1025), nullptr); },
       Failure{10, "ir number 1025 out of range (1-1024)"}},
  });
}

// A setpoint is stored less 4 and split by 32 between the third and fifth bytes: 75 gives 71 = 2 *
// 32 + 7, and 99 gives 95 = 2 * 32 + 31. The range 4 to 99 thus fills the values 0 to 2 of the
// third byte exactly, and the worded commands here use 3 and 4 there. Widening the range would run
// setpoints into those commands.
TEST_F(ActionTest, SendRcsX10) {
  // An empty optional turns into a null operand, so a row can tell a missing setpoint from one
  // that is given but out of range.
  auto rcs = [](const char* house, const char* command, std::optional<int> setpoint) {
    return [=](Compilation& c, Ops& o) {
      then_send_rcs_x10(c, o.s(house), o.s(command), setpoint ? o.n(*setpoint) : nullptr);
    };
  };
  // Commands match in any case but need their exact blanks, so a doubled blank makes the command
  // unknown. "Fan ON" passes with a setpoint of 200 because the number is looked at for the
  // setpoint command and not for this one. A missing setpoint has its own wording, "<n/a>" with
  // "through". The house must be a single capital from A to P and is checked first, so Q with
  // "bogus" reports the house.
  check({
      {"A Setpoint 75", rcs("A", "Setpoint", 75), Bytes{160, 5, 2, 0, 7, 0}},
      {"A setpoint 4", rcs("A", "setpoint", 4), Bytes{160, 5, 0, 0, 0, 0}},
      {"P SETPOINT 99", rcs("P", "SETPOINT", 99), Bytes{160, 5, 2, 15, 31, 0}},
      {"B System OFF", rcs("B", "System OFF", {}), Bytes{160, 5, 3, 1, 0, 0}},
      {"C Setback Delta 16F/8C", rcs("C", "Setback Delta 16F/8C", {}), Bytes{160, 5, 3, 2, 15, 0}},
      {"D dt4", rcs("D", "dt4", {}), Bytes{160, 5, 3, 3, 31, 0}},
      {"E REQUEST TEMPERATURE", rcs("E", "REQUEST TEMPERATURE", {}), Bytes{160, 5, 4, 4, 0, 0}},
      {"A Fan ON, setpoint not read", rcs("A", "Fan ON", 200), Bytes{160, 5, 3, 0, 4, 0}},
      {"setpoint 3", rcs("A", "setpoint", 3), Failure{10, "setpoint 3 out of range (4-99)"}},
      {"setpoint 100", rcs("A", "setpoint", 100), Failure{10, "setpoint 100 out of range (4-99)"}},
      {"setpoint missing", rcs("A", "Setpoint", {}), Failure{10, "setpoint <n/a> out of range (4 through 99)"}},
      {"two blanks", rcs("A", "Request  Temperature", {}),
       Failure{10, R"("request  temperature" invalid command for send_rcs_x10())"}},
      {"house AB", rcs("AB", "fan on", {}), Failure{20, "house code AB out of range (A-P)"}},
      {"house empty", rcs("", "fan on", {}), Failure{20, "house code  out of range (A-P)"}},
      {"house q", rcs("q", "fan on", {}), Failure{20, "house code q out of range (A-P)"}},
      {"house before command", rcs("Q", "bogus", {}), Failure{20, "house code Q out of range (A-P)"}},
  });
}

// The third byte is the kind of command, the fourth the module and the fifth the value. Setpoint
// is kind 0, system mode 1 (auto 0, cool 1, heat 2, off 3), fan mode 2 (auto 0, on 1) and hold
// release 3. Unlike the setpoint of then_send_rcs_x10, this one is stored as written, so 100 stays
// 100.
TEST_F(ActionTest, SendGandryThermostat) {
  // Here 0 is a legal setpoint, so the missing one has to reach the emitter as nullptr; a default
  // of 0 would compile without complaint.
  auto stat = [](int module, const char* command, std::optional<int> setpoint) {
    return [=](Compilation& c, Ops& o) {
      then_send_gandry_thermostat(c, o.n(module), o.s(command), setpoint ? o.n(*setpoint) : nullptr);
    };
  };
  // Module 64 with "bogus" reports the module, so the number is checked before the command.
  // "System Mode" without a mode fails as an unknown command, since the whole text must match.
  // "HOLD RELEASE" leaves its 777 unread.
  check({
      {"5 System Mode Heat", stat(5, "System Mode Heat", {}), Bytes{192, 5, 1, 5, 2, 0}},
      {"1 setpoint 100", stat(1, "setpoint", 100), Bytes{192, 5, 0, 1, 100, 0}},
      {"7 Setpoint 0", stat(7, "Setpoint", 0), Bytes{192, 5, 0, 7, 0, 0}},
      {"2 system mode auto", stat(2, "system mode auto", {}), Bytes{192, 5, 1, 2, 0, 0}},
      {"2 system mode cool", stat(2, "system mode cool", {}), Bytes{192, 5, 1, 2, 1, 0}},
      {"2 SYSTEM MODE OFF", stat(2, "SYSTEM MODE OFF", {}), Bytes{192, 5, 1, 2, 3, 0}},
      {"63 fan mode on", stat(63, "fan mode on", {}), Bytes{192, 5, 2, 63, 1, 0}},
      {"3 Fan Mode Auto", stat(3, "Fan Mode Auto", {}), Bytes{192, 5, 2, 3, 0, 0}},
      {"2 HOLD RELEASE, setpoint not read", stat(2, "HOLD RELEASE", 777), Bytes{192, 5, 3, 2, 0, 0}},
      {"module 0", stat(0, "hold release", {}), Failure{10, "number 0 out of range (1-63)"}},
      {"module before command", stat(64, "bogus", {}), Failure{10, "number 64 out of range (1-63)"}},
      {"setpoint 101", stat(1, "setpoint", 101), Failure{10, "setpoint 101 out of range (0-100)"}},
      {"setpoint missing", stat(1, "setpoint", {}), Failure{10, "setpoint <n/a> out of range (0 through 100)"}},
      {"System Mode alone", stat(1, "System Mode", {}),
       Failure{10, R"("system mode" invalid command for send_gandry_thermostat())"}},
  });
}

// Each maker has its own instruction, 224, 5 for PCS and 160, 6 for Leviton, followed by the key
// code less one, the house and the level. Leviton "P", 32, 63 gives 31, 15, 63, each field at its
// top value.
TEST_F(ActionTest, X10PresetDim) {
  // The failing rows fix the order maker, level, address. Maker 2 comes with house Q and level 99
  // yet the maker is named, and PCS level 40 is named before house Q. The maker has to come first
  // because it decides the range of the level.
  check({
      {"PCS A/1 31", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(PCS), o.s("A/1"), nullptr, o.n(31)); },
       Bytes{224, 5, 0, 0, 31, 0}},
      {"Leviton P, 32, 63", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(Leviton), o.s("P"), o.n(32), o.n(63)); },
       Bytes{160, 6, 31, 15, 63, 0}},
      {"Leviton B/5 0", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(Leviton), o.s("B/5"), nullptr, o.n(0)); },
       Bytes{160, 6, 4, 1, 0, 0}},
      {"PCS 32", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(PCS), o.s("A/1"), nullptr, o.n(32)); },
       Failure{10, "PCS preset dim level 32 out of range (0-31)"}},
      {"Leviton 64", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(Leviton), o.s("A/1"), nullptr, o.n(64)); },
       Failure{10, "Leviton preset dim level 64 out of range (0-63)"}},
      {"maker 2", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(2), o.s("Q/1"), nullptr, o.n(99)); },
       Failure{10, "manufacturer 2 out of range (0-1)"}},
      {"level before address", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(PCS), o.s("Q/1"), nullptr, o.n(40)); },
       Failure{10, "PCS preset dim level 40 out of range (0-31)"}},
      {"house Q", [](auto& c, auto& o) { then_x10_preset_dim(c, o.n(PCS), o.s("Q/1"), nullptr, o.n(5)); },
       Failure{20, "house code Q out of range (A-P)"}},
  });
}

// On and off differ in the first byte alone, 0 or 32. Key codes count from 1 and are stored less
// one, so A/3 gives 2, and key code 0 must be refused because it would become -1.
TEST_F(ActionTest, X10QuickOnAndOff) {
  check({
      {"on A/3", [](auto& c, auto& o) { then_x10_quick_on(c, o.s("A/3"), nullptr); }, Bytes{0, 6, 2, 0, 0, 0}},
      {"off A/3", [](auto& c, auto& o) { then_x10_quick_off(c, o.s("A/3"), nullptr); }, Bytes{32, 6, 2, 0, 0, 0}},
      {"off P, 16", [](auto& c, auto& o) { then_x10_quick_off(c, o.s("P"), o.n(16)); }, Bytes{32, 6, 15, 15, 0, 0}},
      {"on A/0", [](auto& c, auto& o) { then_x10_quick_on(c, o.s("A/0"), nullptr); },
       Failure{20, "key code 0 out of range (1-32)"}},
      {"off AB/1", [](auto& c, auto& o) { then_x10_quick_off(c, o.s("AB/1"), nullptr); },
       Failure{20, "house code AB out of range (A-P)"}},
  });
}

// The page number is stored as written, without taking one off, so 0 is out of range and not the
// first page. Both ends of 1 to 15 are tried along with their outer neighbours.
TEST_F(ActionTest, SendPage) {
  check({
      {"1", [](auto& c, auto& o) { then_send_page(c, o.n(1)); }, Bytes{96, 6, 1, 0, 0, 0}},
      {"15", [](auto& c, auto& o) { then_send_page(c, o.n(15)); }, Bytes{96, 6, 15, 0, 0, 0}},
      {"0", [](auto& c, auto& o) { then_send_page(c, o.n(0)); }, Failure{10, "page number 0 out of range (1-15)"}},
      {"16", [](auto& c, auto& o) { then_send_page(c, o.n(16)); }, Failure{10, "page number 16 out of range (1-15)"}},
  });
}

// The third byte is the command, 0 for off and 1 for preset, then come the house and the level.
// The house is a bare letter here, with no key code, and must be a capital: "c" is refused though
// "C" compiles to 2.
TEST_F(ActionTest, TransmitX10Group) {
  // Takes the command as a plain number, so that a row can pass 2, which is just past the range.
  auto group = [](const char* house, int command, int level) {
    return [=](Compilation& c, Ops& o) {
      then_transmit_x10_group(c, o.s(house), o.n(command), o.n(level));
    };
  };
  // Checks run in the order house, command, level: "Q", 2, 64 names the house, and "A", 2, 64 the
  // command. A level past 63 gives the same wording as the Leviton form of then_x10_preset_dim, so
  // a change to that text shows in both tests.
  check({
      {"C preset 63", group("C", 1, 63), Bytes{192, 6, 1, 2, 63, 0}},
      {"P off 0", group("P", 0, 0), Bytes{192, 6, 0, 15, 0, 0}},
      {"house c", group("c", 0, 0), Failure{20, "house code c out of range (A-P)"}},
      {"house AB", group("AB", 0, 0), Failure{20, "house code AB out of range (A-P)"}},
      {"house empty", group("", 0, 0), Failure{20, "house code  out of range (A-P)"}},
      {"house before numbers", group("Q", 2, 64), Failure{20, "house code Q out of range (A-P)"}},
      {"command 2", group("A", 2, 64), Failure{10, "group command 2 out of range (0-1)"}},
      {"level 64", group("A", 1, 64), Failure{10, "Leviton preset dim level 64 out of range (0-63)"}},
  });
}

// The message is stored before the module, so 12/31 becomes 31, 12. Module 128 is legal here,
// unlike in then_transmit_ascii_message: this action takes no variable, so its module byte needs
// no room for a mark.
TEST_F(ActionTest, TransmitVoxlet) {
  // The message stops at 31. A text without a slash fails as a whole, and its error names the pair
  // as module/message.
  check({
      {"12/31", [](auto& c, auto& o) { then_transmit_voxlet(c, o.s("12/31"), nullptr, nullptr); },
       Bytes{224, 6, 31, 12, 0, 0}},
      {"128, 0", [](auto& c, auto& o) { then_transmit_voxlet(c, nullptr, o.n(128), o.n(0)); },
       Bytes{224, 6, 0, 128, 0, 0}},
      {"12/32", [](auto& c, auto& o) { then_transmit_voxlet(c, o.s("12/32"), nullptr, nullptr); },
       Failure{20, "message 32 out of range (0-31)"}},
      {"12 without a message", [](auto& c, auto& o) { then_transmit_voxlet(c, o.s("12"), nullptr, nullptr); },
       Failure{20, R"(module/message "12" invalid)"}},
  });
}

// The fourth byte holds the module and, when the message comes from a variable, 128 added as a
// mark: module 5 with a variable gives 133. The last two bytes hold the message or the variable's
// number, 300 being 44, 1. Module 128 must be refused in both forms, as its byte would equal
// module 0 with the mark set.
TEST_F(ActionTest, TransmitAsciiMessage) {
  // Two limits apply to the module. Values outside 0 to 128 fail the general address check, so 129
  // and -1 quote that range; 128 passes it and then fails the narrower check, which quotes 0 to
  // 127. The narrower check still runs before the message is checked, so 128/200 names the module.
  check({
      {"5/127", [](auto& c, auto& o) { then_transmit_ascii_message(c, o.s("5/127"), nullptr, nullptr, nullptr); },
       Bytes{0, 7, 0, 5, 127, 0}},
      {"128, 0: module 128 would read as the variable mark", [](auto& c, auto& o) { then_transmit_ascii_message(c, nullptr, o.n(128), o.n(0), nullptr); },
       Failure{20, "module 128 out of range (0-127)"}},
      {"module 128 is named before message 200", [](auto& c, auto& o) { then_transmit_ascii_message(c, o.s("128/200"), nullptr, nullptr, nullptr); },
       Failure{20, "module 128 out of range (0-127)"}},
      {"5, v", [](auto& c, auto& o) { then_transmit_ascii_message(c, nullptr, o.n(5), nullptr, o.v("v", 9)); },
       Bytes{0, 7, 0, 133, 9, 0}},
      {"127, v numbered 300", [](auto& c, auto& o) { then_transmit_ascii_message(c, nullptr, o.n(127), nullptr, o.v("v", 300)); },
       Bytes{0, 7, 0, 255, 44, 1}},
      {"5/128", [](auto& c, auto& o) { then_transmit_ascii_message(c, o.s("5/128"), nullptr, nullptr, nullptr); },
       Failure{20, "ascii message 128 out of range (0-127)"}},
      {"5 without a message", [](auto& c, auto& o) { then_transmit_ascii_message(c, o.s("5"), nullptr, nullptr, nullptr); },
       Failure{20, R"(module/message "5" invalid)"}},
      {"129, v", [](auto& c, auto& o) { then_transmit_ascii_message(c, nullptr, o.n(129), nullptr, o.v("v", 9)); },
       Failure{20, "module 129 out of range (0-128)"}},
      {"-1, v", [](auto& c, auto& o) { then_transmit_ascii_message(c, nullptr, o.n(-1), nullptr, o.v("v", 9)); },
       Failure{20, "module -1 out of range (0-128)"}},
      {"128, v leaves no room for the mark", [](auto& c, auto& o) { then_transmit_ascii_message(c, nullptr, o.n(128), nullptr, o.v("v", 9)); },
       Failure{20, "module 128 out of range (0-127)"}},
  });
}

}  // namespace
}  // namespace rulc::testing
