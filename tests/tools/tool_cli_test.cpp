// Every tool as a user calls it: the same command-line rule in each, one line named after the tool for
// every failure, and output that cannot be written is a failure, not a success.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/capture/capture_test_support.h"
#include "tests/tools/tool_process.h"

namespace {

// The name is more than a label for reports: failure lines must begin with it and a colon, and the
// help text must begin with "Usage: " and the name.
struct Tool {
  const char* name;
  const char* path;
};
// The tables below keep pointers to these three objects, so they have to stay at namespace scope
// and outlive the tests that use them.
const Tool Capture{"brevandil-capture", BREVANDIL_CAPTURE_TOOL};
const Tool Numbers{"brevandil-numbers", BREVANDIL_NUMBERS_TOOL};
const Tool Bench{"brevandil-bench", BREVANDIL_BENCH_TOOL};

// Shared by the tests that expect a failure. The caller checks the exit code and the wording; this
// checks only the shape of the message.
void ExpectOneLineFrom(const Tool& tool, const ToolResult& run) {
  // A search backwards from position 0 can match only at the start, so this means "begins with the
  // tool's name".
  EXPECT_EQ(run.err.rfind(std::string(tool.name) + ": ", 0), 0u) << run.err;
  EXPECT_FALSE(run.err.empty());
  // The first newline must be the last character, which rules out both a second line and a missing
  // line end. For empty text both sides would be the largest size_t value and compare equal, so
  // this line cannot stand without the checks above it.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "exactly one line: " << run.err;
}

// The capture tool writes into a scratch folder that each case gets afresh (ScratchDir), and needs no
// display.
ToolRun Headless(std::vector<std::string> args) {
  ToolRun run;
  run.args = std::move(args);
  // Removed so that the desktop on which the tests happen to run has no influence on the result.
  run.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  return run;
}

// The same argument shape given to the capture tool and to the numbers tool: both take it, or both refuse
// it with exit 2 and a line that says why.
struct SharedRule {
  const char* name;
  // Goes to the numbers tool as it stands. The capture tool gets `--out` after it, so a shape that
  // ended in a bare `--frame` would be followed by another word in one tool and by nothing in the
  // other.
  std::vector<std::string> shape;  // "--out" is added for the capture tool
  bool accepted;
  // Read only for refused shapes; accepted rows leave it empty.
  const char* mentions;  // in the refusal
};

void PrintTo(const SharedRule& c, std::ostream* out) { *out << c.name; }

class OneRuleForBothTools : public ::testing::TestWithParam<SharedRule> {};

// Both tools run before anything is judged, and then the same expectations are applied to both
// results. A rule changed in one tool alone therefore fails here, even if that tool's own
// behaviour is consistent.
TEST_P(OneRuleForBothTools, TheyAgree) {
  const SharedRule& c = GetParam();
  ScratchDir scratch;
  const std::string out = scratch.File("f.png");
  // A copy, because the numbers tool must still get the shape without `--out`.
  std::vector<std::string> captureArgs = c.shape;
  captureArgs.insert(captureArgs.end(), {"--out", out});
  const ToolResult captured = RunTool(Capture.path, Headless(captureArgs));
  const ToolResult numbered = RunTool(Numbers.path, Headless(c.shape));
  if (c.accepted) {
    EXPECT_EQ(captured.exitCode, 0) << captured.err;
    EXPECT_EQ(numbered.exitCode, 0) << numbered.err;
    // Exit code 0 is not enough for the capture tool: the file must be there too. Its contents are
    // not looked at.
    EXPECT_TRUE(std::filesystem::exists(out));
    return;
  }
  // The pairs hold copies of the tool and its result, and the trace adds the tool's name to a
  // failure, since both go through the same checks.
  for (const auto& [tool, run] : {std::pair{Capture, captured}, std::pair{Numbers, numbered}}) {
    SCOPED_TRACE(tool.name);
    EXPECT_EQ(run.exitCode, 2);
    ExpectOneLineFrom(tool, run);
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Arguments must be judged before the output file is opened. A capture that created its file
  // first and refused the frame afterwards would leave it behind and fail here.
  EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

// The frame limit is tried from both sides: 2147483647, the largest 32-bit signed value, is
// accepted and 2147483648 is refused. Refusals of a bad value must echo that value, so `mentions`
// is often the argument itself, such as "3e2" or "5 x5".
INSTANTIATE_TEST_SUITE_P(
    Table, OneRuleForBothTools,
    ::testing::Values(SharedRule{"RepeatedOption", {"--frame", "3", "--frame", "4"}, false, "more than once"},
                      SharedRule{"RepeatedInTwoForms", {"--frame=3", "--frame", "3"}, false, "more than once"},
                      SharedRule{"EqualsForm", {"--frame=3"}, true, ""},
                      SharedRule{"EqualsFormSize", {"--frame", "3", "--size=8x6"}, true, ""},
                      SharedRule{"CapitalX", {"--frame", "3", "--size", "5X5"}, true, ""},
                      SharedRule{"LeadingZeros", {"--frame", "0003", "--size", "08x06"}, true, ""},
                      SharedRule{"LargestFrame", {"--frame", "2147483647", "--size", "8x6"}, true, ""},
                      SharedRule{"FrameTooLarge", {"--frame", "2147483648"}, false, "2147483648"},
                      SharedRule{"FrameSign", {"--frame", "+3"}, false, "+3"},
                      SharedRule{"FrameExponent", {"--frame", "3e2"}, false, "3e2"},
                      SharedRule{"EmptyValue", {"--frame="}, false, "needs a value"},
                      SharedRule{"OptionTakenForValue", {"--frame", "--size", "5x5"}, false, "--frame needs a value"},
                      SharedRule{"UnknownOption", {"--frame", "3", "--fps", "30"}, false, "--fps"},
                      SharedRule{"ShortOption", {"-f", "3"}, false, "-f"},
                      SharedRule{"StrayWord", {"--frame", "3", "again"}, false, "again"},
                      SharedRule{"SizeSpace", {"--frame", "3", "--size", "5 x5"}, false, "5 x5"},
                      SharedRule{"SizeThreeSides", {"--frame", "3", "--size", "5x5x5"}, false, "5x5x5"}),
    [](const ::testing::TestParamInfo<SharedRule>& c) { return std::string(c.param.name); });

// Output that goes nowhere: /dev/full takes nothing, as a full disk does.
struct FullOutput {
  const char* name;
  const Tool* tool;
  std::vector<std::string> args;
};

void PrintTo(const FullOutput& c, std::ostream* out) { *out << c.name; }

class OutputToAFullDevice : public ::testing::TestWithParam<FullOutput> {};

// Output is usually buffered, so a short text may fail only when it is flushed at the end. A tool
// that looked at its print calls alone could miss that and exit with 0; to pass, it has to notice
// the failed flush as well.
TEST_P(OutputToAFullDevice, FailsWithOneLine) {
  ToolRun run = Headless(GetParam().args);
  run.stdoutPath = "/dev/full";
  const ToolResult result = RunTool(GetParam().tool->path, run);
  // 1 and not 2: the command line was good and the work failed, and a calling script can tell the
  // two apart.
  EXPECT_EQ(result.exitCode, 1);
  ExpectOneLineFrom(*GetParam().tool, result);
  EXPECT_NE(result.err.find("standard output"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Table, OutputToAFullDevice,
                         ::testing::Values(FullOutput{"CaptureHelp", &Capture, {"--help"}},
                                           FullOutput{"NumbersHelp", &Numbers, {"--help"}},
                                           FullOutput{"Numbers", &Numbers, {}},
                                           FullOutput{"NumbersFrame", &Numbers, {"--frame", "90", "--size", "5x5"}},
                                           FullOutput{"BenchHelp", &Bench, {"--help"}},
                                           FullOutput{"BenchLongRun", &Bench, {"--long-run", "3"}}),
                         [](const ::testing::TestParamInfo<FullOutput>& c) { return std::string(c.param.name); });

// A video driver the user exported for the programs that show windows (as many do for games) is not the
// tools' business: they draw on the offscreen display all the same, and write what they write without it.
struct HeadlessCommand {
  const char* name;
  const Tool* tool;
  std::vector<std::string> args;
  // Where this is false, the test asks only for success, some output and an empty error stream.
  bool sameOutput;  // the output is the same bytes whatever the environment (the bench's figures are times)
};

void PrintTo(const HeadlessCommand& c, std::ostream* out) { *out << c.name; }

class WhateverVideoDriverIsSet : public ::testing::TestWithParam<std::tuple<HeadlessCommand, std::string>> {};

// Each command runs twice, first without any display variable as the baseline and then with the
// driver set. The baseline's exit code is checked too, so a tool that is broken in both
// environments does not pass by giving equal output.
TEST_P(WhateverVideoDriverIsSet, TheToolsNeedNoDisplay) {
  const auto& [command, driver] = GetParam();
  const ToolResult plain = RunTool(command.tool->path, Headless(command.args));
  ToolRun chosen = Headless(command.args);
  // The same variable is in the list that `Headless` removes, so this has an effect only as long
  // as `RunTool` adds variables after removing others.
  chosen.extraEnvironment = {"SDL_VIDEODRIVER=" + driver};
  const ToolResult result = RunTool(command.tool->path, chosen);
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(result.out.empty());
  if (command.sameOutput) {
    // Compared inside EXPECT_TRUE because the capture commands write image bytes to standard
    // output; EXPECT_EQ would print both images into the report.
    EXPECT_TRUE(result.out == plain.out) << "the output differs with SDL_VIDEODRIVER=" << driver;
  }
}

// Four commands times three drivers make twelve tests. "nonsense" is no SDL driver at all, so a
// tool that let the variable choose its driver could not start with it.
INSTANTIATE_TEST_SUITE_P(
    Table, WhateverVideoDriverIsSet,
    ::testing::Combine(
        ::testing::Values(HeadlessCommand{"Capture", &Capture, {"--frame", "3", "--size", "32x24", "--out", "-"}, true},
                          HeadlessCommand{"CaptureAnimation", &Capture,
                                          {"--frames", "0:3", "--size", "32x24", "--out", "-"}, true},
                          HeadlessCommand{"Numbers", &Numbers, {"--frame", "3"}, true},
                          HeadlessCommand{"BenchLongRun", &Bench, {"--long-run", "3"}, false}),
        ::testing::Values(std::string("wayland"), std::string("x11"), std::string("nonsense"))),
    [](const ::testing::TestParamInfo<std::tuple<HeadlessCommand, std::string>>& c) {
      // Gives names such as "Capture_wayland". The driver becomes part of the test name, so a new
      // one may hold only letters, digits and underscores.
      return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param);
    });

struct BenchRefusal {
  const char* name;
  std::vector<std::string> args;
  const char* mentions;
};

void PrintTo(const BenchRefusal& c, std::ostream* out) { *out << c.name; }

class BenchRefuses : public ::testing::TestWithParam<BenchRefusal> {};

// Standard output must stay empty, so a refusal has to come before the first figure is printed.
TEST_P(BenchRefuses, WithExitTwoAndOneLine) {
  const ToolResult result = RunTool(Bench.path, Headless(GetParam().args));
  EXPECT_EQ(result.exitCode, 2);
  ExpectOneLineFrom(Bench, result);
  EXPECT_NE(result.err.find(GetParam().mentions), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

// The two large numbers try different limits: 2147483648 is one past the 32-bit signed range,
// while 99999999999999999999 does not fit in 64 bits either and would overflow a careless
// conversion. "1." is refused although "1" is a good loop length, and `--loop 1 --parts` is
// refused for the combination, not for either argument.
INSTANTIATE_TEST_SUITE_P(
    Table, BenchRefuses,
    ::testing::Values(BenchRefusal{"HugeLongRun", {"--long-run", "99999999999999999999"}, "99999999999999999999"},
                      BenchRefusal{"LongRunTooLarge", {"--long-run", "2147483648"}, "2147483648"},
                      BenchRefusal{"LongRunZero", {"--long-run", "0"}, "'0'"},
                      BenchRefusal{"LongRunNegative", {"--long-run", "-5"}, "-5"},
                      BenchRefusal{"LongRunExponent", {"--long-run", "1e6"}, "1e6"},
                      BenchRefusal{"LongRunRepeated", {"--long-run", "5", "--long-run", "6"}, "more than once"},
                      BenchRefusal{"LoopInfinite", {"--loop", "inf"}, "inf"},
                      BenchRefusal{"LoopTooLong", {"--loop", "3600"}, "3600"},
                      BenchRefusal{"LoopZero", {"--loop", "0.0"}, "0.0"},
                      BenchRefusal{"LoopBareDot", {"--loop", "1."}, "1."},
                      BenchRefusal{"LoopWithParts", {"--loop", "1", "--parts"}, "alone"},
                      BenchRefusal{"PartsWithValue", {"--parts=1"}, "no value"},
                      BenchRefusal{"Unknown", {"--fast"}, "--fast"}),
    [](const ::testing::TestParamInfo<BenchRefusal>& c) { return std::string(c.param.name); });

// Arguments that hold control characters: the refusal echoes them as escapes, so that it stays one line
// and sends nothing to the terminal that the terminal would act on.
struct HostileArgument {
  const char* name;
  const Tool* tool;
  std::vector<std::string> args;
  // In the `$'...'` form, with the escapes spelled out: a newline in the argument is a backslash
  // and an n here.
  const char* shown;  // how the message shows the argument
};

void PrintTo(const HostileArgument& c, std::ostream* out) { *out << c.name; }

class ControlCharacters : public ::testing::TestWithParam<HostileArgument> {};

TEST_P(ControlCharacters, AreEscapedInTheOneLine) {
  const HostileArgument& c = GetParam();
  ScratchDir scratch;
  std::vector<std::string> args;
  // Taken by value so that the placeholder can be replaced. The table cannot hold the real path,
  // because the scratch folder exists only once the test runs.
  for (std::string arg : c.args) {
    if (arg == "{out}") arg = scratch.File("f.png");
    args.push_back(arg);
  }
  const ToolResult result = RunTool(c.tool->path, Headless(args));
  EXPECT_EQ(result.exitCode, 2);
  ExpectOneLineFrom(*c.tool, result);
  // Stops before the last byte, which is the newline that `ExpectOneLineFrom` has just required.
  // Writing the bound as `i + 1 < size` also keeps an empty message from wrapping round.
  for (std::size_t i = 0; i + 1 < result.err.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(result.err[i]);
    // Only printable ASCII passes, which is stricter than a ban on control characters: a raw 0x9B
    // byte fails, and so would an accented letter, so new rows must keep to arguments that are
    // shown in ASCII.
    EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "a raw control character at " << i << ": " << result.err;
  }
  EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

// Two arguments are written as split literals because a hex escape takes in every hex digit after
// it: without the split, the "a" of "ame" would join `\x07`. That byte is shown as `\a`, which is
// why the expected text reads `\aame`. The byte 0x9B alone is not valid UTF-8 and is shown as
// `\x9B`.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlCharacters,
    ::testing::Values(
        HostileArgument{"CaptureFrame", &Capture, {"--frame", "1\r\x1B[31mRED", "--out", "{out}"}, "$'1\\r\\e[31mRED'"},
        HostileArgument{"CaptureOutName", &Capture, {"--frame", "1", "--out", "/tmp/no\npe/x.jpg"}, "$'/tmp/no\\npe/x.jpg'"},
        HostileArgument{"CaptureSize", &Capture, {"--frame", "1", "--size", "4x\t4", "--out", "{out}"}, "$'4x\\t4'"},
        HostileArgument{"CaptureOption", &Capture, {"--fr\x1B]0;title\x07" "ame", "1"}, "$'--fr\\e]0;title\\aame'"},
        HostileArgument{"NumbersFrame", &Numbers, {"--frame", "1\r\x1B[31mRED"}, "$'1\\r\\e[31mRED'"},
        HostileArgument{"NumbersFrames", &Numbers, {"--frames", "0:\n9"}, "$'0:\\n9'"},
        HostileArgument{"NumbersStrayWord", &Numbers, {"a\x9B" "2J"}, "$'a\\x9B2J'"},
        HostileArgument{"BenchLongRun", &Bench, {"--long-run", "5\n6"}, "$'5\\n6'"},
        HostileArgument{"BenchLoop", &Bench, {"--loop", "\x1B[2J"}, "$'\\e[2J'"}),
    [](const ::testing::TestParamInfo<HostileArgument>& c) { return std::string(c.param.name); });

// Help that was asked for is a normal result: exit code 0 and nothing on the error stream, so it
// can be piped like any other output.
TEST(ToolHelp, GoesToStandardOutputForEveryTool) {
  for (const Tool* tool : {&Capture, &Numbers, &Bench}) {
    const ToolResult result = RunTool(tool->path, Headless({"--help"}));
    EXPECT_EQ(result.exitCode, 0) << tool->name;
    EXPECT_EQ(result.err, "") << tool->name;
    EXPECT_EQ(result.out.rfind(std::string("Usage: ") + tool->name, 0), 0u) << result.out;
  }
}

}  // namespace
