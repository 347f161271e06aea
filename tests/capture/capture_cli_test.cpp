// brevandil-capture's refusals: bad arguments end with exit 2 and one line, unwritable places with
// exit 1 and one line, and neither leaves a file behind or touches an existing one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/capture/capture_test_support.h"
#include "tests/emulation/emulation.h"

namespace {

// Plain text and no picture, so a test that decodes keep.png after a run cannot pass on the old
// file.
const std::string OldContent = "an earlier picture";

// A folder holding keep.png and keep.gif, both with OldContent.
struct Workspace {
  // As a member it is constructed before the constructor's body runs, so the folder is there when
  // the two files are written.
  ScratchDir dir;
  Workspace() {
    WriteBytes(dir.Path() / "keep.png", OldContent);
    WriteBytes(dir.Path() / "keep.gif", OldContent);
  }
  // "{dir}" in an argument stands for the folder.
  std::vector<std::string> Expand(const std::vector<std::string>& args) const {
    std::vector<std::string> expanded;
    // Taken by value, because the copy is changed while the caller's table stays as it is.
    for (std::string arg : args) {
      // Replaces the first "{dir}" of an argument only; 5 is the length of that marker.
      if (const std::size_t at = arg.find("{dir}"); at != std::string::npos) arg.replace(at, 5, dir.Path().string());
      expanded.push_back(arg);
    }
    return expanded;
  }
  // The names are compared in order, so a list passed in must be sorted as Names gives it. A test
  // that adds files of its own passes the full list, and keep.png and keep.gif must still be there
  // with their old bytes.
  void ExpectUntouched(const std::vector<std::string>& names = {"keep.gif", "keep.png"}) const {
    EXPECT_EQ(dir.Names(), names) << "no file added, none removed, no temporary left";
    EXPECT_EQ(ReadBytes(dir.Path() / "keep.png"), std::vector<unsigned char>(OldContent.begin(), OldContent.end()));
    EXPECT_EQ(ReadBytes(dir.Path() / "keep.gif"), std::vector<unsigned char>(OldContent.begin(), OldContent.end()));
  }
};

// The ASSERT leaves only this function, not the test that called it, so the caller's later checks
// still run.
void ExpectOneLine(const ProcessResult& run) {
  ASSERT_FALSE(run.err.empty());
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the prefix.
  EXPECT_EQ(run.err.rfind("brevandil-capture: ", 0), 0u) << run.err;
  // The first line feed must also be the last character, which rules out a second line as well as
  // a missing line end. On empty text both sides would be npos and agree, which is why emptiness
  // is ruled out first.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "exactly one line: " << run.err;
  EXPECT_EQ(run.out, "");
}

// One command line that must be refused; the arguments may hold "{dir}", which the test expands.
struct RefusedLine {
  const char* name;
  std::vector<std::string> args;
  const char* mentions;  // a word the message must hold, so that it says what was wrong
};

void PrintTo(const RefusedLine& line, std::ostream* out) { *out << line.name; }

class UsageError : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(UsageError, ExitsTwoWithOneLineAndWritesNothing) {
  Workspace space;
  // Most rows name an existing keep file as the target, so a tool that opened its output before it
  // had checked all arguments would be caught by ExpectUntouched.
  const ProcessResult run = RunCapture(space.Expand(GetParam().args));
  EXPECT_EQ(run.exitCode, 2);
  ExpectOneLine(run);
  EXPECT_NE(run.err.find(GetParam().mentions), std::string::npos) << run.err;
  space.ExpectUntouched();
}

// Some rows sit one step past a bound: 2147483648 is one more than the largest frame drawn further
// down, and 8193 is one over the 8192 its message must name. FrameHuge does not even fit 64 bits.
// In OptionTakenForValue the word after --out is another option and must not become a file name.
// Rows with a name like new.gif would show a wrongly created file as an extra entry.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageError,
    ::testing::Values(
        RefusedLine{"NoArguments", {}, "--frame"},
        RefusedLine{"UnknownFlag", {"--frame", "1", "--out", "{dir}/keep.png", "--fps", "30"}, "--fps"},
        RefusedLine{"ShortFlag", {"-f", "1", "--out", "{dir}/keep.png"}, "-f"},
        RefusedLine{"StrayWord", {"--frame", "1", "--out", "{dir}/keep.png", "again"}, "again"},
        RefusedLine{"FrameWithoutValue", {"--out", "{dir}/keep.png", "--frame"}, "--frame"},
        RefusedLine{"OutWithoutValue", {"--frame", "1", "--out"}, "--out"},
        RefusedLine{"OptionTakenForValue", {"--frame", "1", "--out", "--size", "8x8"}, "--out"},
        RefusedLine{"EmptyValue", {"--frame=", "--out", "{dir}/keep.png"}, "--frame"},
        RefusedLine{"FrameNotANumber", {"--frame", "ten", "--out", "{dir}/keep.png"}, "ten"},
        RefusedLine{"FrameNegative", {"--frame", "-1", "--out", "{dir}/keep.png"}, "-1"},
        RefusedLine{"FrameFraction", {"--frame", "1.5", "--out", "{dir}/keep.png"}, "1.5"},
        RefusedLine{"FrameTooLarge", {"--frame", "2147483648", "--out", "{dir}/keep.png"}, "2147483648"},
        RefusedLine{"FrameHuge", {"--frame", "99999999999999999999999", "--out", "{dir}/keep.png"}, "frame"},
        RefusedLine{"FramesOneNumber", {"--frames", "12", "--out", "{dir}/keep.gif"}, "A:B"},
        RefusedLine{"FramesFourParts", {"--frames", "0:4:1:1", "--out", "{dir}/keep.gif"}, "A:B"},
        RefusedLine{"FramesRepeated", {"--frames", "0:4", "--out", "{dir}/keep.gif", "--frames", "1:2"}, "once"},
        RefusedLine{"FramesEqualBounds", {"--frames", "5:5", "--out", "{dir}/keep.gif"}, "A < B"},
        RefusedLine{"FramesBackwards", {"--frames", "9:3", "--out", "{dir}/keep.gif"}, "A < B"},
        RefusedLine{"FramesBadNumber", {"--frames", "0:x", "--out", "{dir}/keep.gif"}, "0:x"},
        RefusedLine{"StepZero", {"--frames", "0:10:0", "--out", "{dir}/keep.gif"}, "STEP"},
        RefusedLine{"StepNegative", {"--frames", "0:10:-2", "--out", "{dir}/keep.gif"}, "STEP"},
        RefusedLine{"SizeZeroWidth", {"--frame", "1", "--size", "0x562", "--out", "{dir}/keep.png"}, "0x562"},
        RefusedLine{"SizeZeroHeight", {"--frame", "1", "--size", "784x0", "--out", "{dir}/keep.png"}, "784x0"},
        RefusedLine{"SizeTooWide", {"--frame", "1", "--size", "8193x10", "--out", "{dir}/keep.png"}, "8192"},
        RefusedLine{"SizeAbsurd", {"--frame", "1", "--size", "100000x100000", "--out", "{dir}/keep.png"}, "8192"},
        RefusedLine{"SizeOneNumber", {"--frame", "1", "--size", "784", "--out", "{dir}/keep.png"}, "WxH"},
        RefusedLine{"SizeThreeNumbers", {"--frame", "1", "--size", "7x8x9", "--out", "{dir}/keep.png"}, "WxH"},
        RefusedLine{"SizeNegative", {"--frame", "1", "--size", "-5x5", "--out", "{dir}/keep.png"}, "-5x5"},
        RefusedLine{"PngModeGifName", {"--frame", "1", "--out", "{dir}/new.gif"}, ".png"},
        RefusedLine{"GifModePngName", {"--frames", "0:4", "--out", "{dir}/new.png"}, ".gif"},
        RefusedLine{"NoExtension", {"--frame", "1", "--out", "{dir}/new"}, ".png"},
        RefusedLine{"StandardOutputByName", {"--frame", "1", "--out", "/dev/stdout"}, "- for standard output"},
        RefusedLine{"DashForAGifByName", {"--frames", "0:4", "--out", "{dir}/-"}, "- for standard output"},
        RefusedLine{"BothModes", {"--frame", "1", "--frames", "0:4", "--out", "{dir}/keep.png"}, "exclude"},
        RefusedLine{"NoMode", {"--out", "{dir}/keep.png"}, "--frame"},
        RefusedLine{"NoOut", {"--frame", "1"}, "--out"},
        RefusedLine{"RepeatedFlag", {"--frame", "1", "--frame", "2", "--out", "{dir}/keep.png"}, "once"},
        RefusedLine{"DelayForAStill", {"--frame", "1", "--delay", "20", "--out", "{dir}/keep.png"}, "--delay"},
        RefusedLine{"DelayTooShort", {"--frames", "0:4", "--delay", "9", "--out", "{dir}/keep.gif"}, "--delay"},
        RefusedLine{"DelayTooLong", {"--frames", "0:4", "--delay", "655351", "--out", "{dir}/keep.gif"}, "--delay"}),
    [](const ::testing::TestParamInfo<RefusedLine>& line) { return std::string(line.param.name); });

// The place given by out is expanded by the test, and the message must then hold it in full.
struct UnwritableCase {
  const char* name;
  const char* out;  // under the workspace
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class Unwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(Unwritable, ExitsOneWithOneLineAndLeavesNothingBehind) {
  Workspace space;
  // Only TargetIsAFolder needs this folder, but it is made for every row, so the expected names
  // include it each time.
  std::filesystem::create_directory(space.dir.Path() / "folder.png");
  // Expand works on a list, so the single path is wrapped in one and taken out again.
  const std::string out = space.Expand({GetParam().out})[0];
  // The arguments themselves are valid, so the failure must come from the place and end with 1,
  // not with the 2 of a bad command line.
  const ProcessResult run = RunCapture({"--frame", "3", "--size", "32x24", "--out", out});
  EXPECT_EQ(run.exitCode, 1);
  ExpectOneLine(run);
  EXPECT_NE(run.err.find(out), std::string::npos) << "the message names the file: " << run.err;
  space.ExpectUntouched({"folder.png", "keep.gif", "keep.png"});
  EXPECT_TRUE(std::filesystem::is_empty(space.dir.Path() / "folder.png"));
}

// ParentIsAFile uses keep.png as if it were a folder; that it survives is checked with the other
// old files.
INSTANTIATE_TEST_SUITE_P(Table, Unwritable,
                         ::testing::Values(UnwritableCase{"MissingFolder", "{dir}/no/such/folder/f.png"},
                                           UnwritableCase{"ParentIsAFile", "{dir}/keep.png/f.png"},
                                           UnwritableCase{"TargetIsAFolder", "{dir}/folder.png"}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& c) { return std::string(c.param.name); });

TEST(CaptureTool, SuccessReplacesTheTargetWhole) {
  Workspace space;
  const ProcessResult run = RunCapture({"--frame", "3", "--size", "32x24", "--out", space.dir.File("keep.png")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  RgbImage image;
  // The old content would not decode, so success here means that the new picture is in place.
  EXPECT_TRUE(DecodePng(ReadBytes(space.dir.Path() / "keep.png"), &image));
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 24);
  EXPECT_EQ(space.dir.Names(), (std::vector<std::string>{"keep.gif", "keep.png"}));
}

// Far more frames than can be drawn before a signal comes, into keep.gif.
std::vector<std::string> EndlessGif(const Workspace& space) {
  // The end stays below 2147483647, so the range is accepted and the run really starts. The target
  // already exists, which gives an interrupted run something to damage.
  return {"--frames", "0:2000000000", "--size", "48x36", "--out", space.dir.File("keep.gif")};
}

// The signal number serves twice: it is sent to the run, and 128 is added to it for the expected
// exit code.
struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class Interrupted : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, RunLeavesNothingAndTheTargetAsItWas) {
  Workspace space;
  // Returns while the tool is still running, so that the test can choose the moment of the signal.
  const RunningCapture running = StartCapture(EndlessGif(space));
  // The run is under way once it holds a file in the folder, named or not.
  const bool writing = AwaitOpenFileIn(running.pid, space.dir.Path().string());
  // A run that never opened its file is killed outright, since waiting for two billion frames
  // would hang the test. The check of writing comes after the wait, so the process is collected in
  // either case.
  kill(running.pid, writing ? GetParam().signal : SIGKILL);
  const ProcessResult run = WaitForCapture(running);
  ASSERT_TRUE(writing) << "the run never opened its temporary: " << run.err;
  // SIGINT is 2 and gives 130; SIGKILL is 9 and gives 137.
  EXPECT_EQ(run.exitCode, 128 + GetParam().signal) << "ends as the signal would end it";
  // SIGKILL cannot be caught, so no code of the tool runs to tidy up. In that case the folder
  // passes only if the temporary had no name in it when the signal came.
  space.ExpectUntouched();
}

// Each of these signals ends a process by default, and each must leave the folder as it was,
// whether or not a program can catch it.
INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGUSR1", SIGUSR1},
                                           SignalCase{"SIGUSR2", SIGUSR2}, SignalCase{"SIGALRM", SIGALRM},
                                           SignalCase{"SIGKILL", SIGKILL}),
                         [](const ::testing::TestParamInfo<SignalCase>& c) { return std::string(c.param.name); });

TEST(CaptureTool, ASignalIgnoredFromTheStartStaysIgnored) {
  // As under nohup: a hang-up must not end the run. Signals pending together are taken lowest number
  // first, so a hang-up that ended the run would show as 128 + SIGHUP, not as the termination after it.
  Workspace space;
  ToolRun nohup;
  nohup.args = EndlessGif(space);
  // An ignored signal stays ignored when a new program is started in the process, so the tool
  // finds SIGHUP ignored from its first instruction.
  nohup.ignoredSignals = {SIGHUP};
  const RunningCapture running = StartCapture(nohup);
  const bool writing = AwaitOpenFileIn(running.pid, space.dir.Path().string());
  if (writing) {
    // The hang-up goes out first and the termination right behind it: the second ends the endless
    // run, and the exit code tells which of the two did.
    kill(running.pid, SIGHUP);
    kill(running.pid, SIGTERM);
  } else {
    kill(running.pid, SIGKILL);
  }
  const ProcessResult run = WaitForCapture(running);
  ASSERT_TRUE(writing) << run.err;
  // SIGTERM is 15, so 143 is expected; a run ended by the hang-up would show 129.
  EXPECT_EQ(run.exitCode, 128 + SIGTERM);
  space.ExpectUntouched();
}

// The build has to define the macro as a number, 0 for an ordinary build; left undefined, this
// line does not compile.
constexpr bool UnderAddressSanitizer = BREVANDIL_ADDRESS_SANITIZER != 0;

// A run that the environment starves: the target stays as it was, nothing is left, one line says why.
struct StarvedRun {
  const char* name;
  std::vector<std::string> args;  // "{dir}" is the workspace
  // Both limits are in KiB. Each row of the table sets one and leaves the other at 0, so it is
  // clear which shortage the run met.
  long long addressSpaceKib;
  long long fileSizeKib;
  const char* mentions;
};

void PrintTo(const StarvedRun& c, std::ostream* out) { *out << c.name; }

class Starved : public ::testing::TestWithParam<StarvedRun> {};

TEST_P(Starved, ExitsOneWithOneLineAndLeavesTheTargetAlone) {
  const StarvedRun& c = GetParam();
  // Only the rows that limit memory are skipped; those that limit the file size run under the
  // sanitizer and under emulation too.
  if (c.addressSpaceKib > 0 && UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs more";
  if (c.addressSpaceKib > 0 && !EmulationReason().empty()) {
    GTEST_SKIP() << EmulationReason() << ", which keeps the address-space limit to itself";
  }
  Workspace space;
  ToolRun run;
  run.args = space.Expand(c.args);
  run.addressSpaceKib = c.addressSpaceKib;
  run.fileSizeKib = c.fileSizeKib;
  const ProcessResult result = RunCapture(run);
  // The arguments are valid, so the code is 1. Going over the file size limit also raises SIGXFSZ,
  // which ends a process by default, so the tool must outlive that signal to report the failed
  // write.
  EXPECT_EQ(result.exitCode, 1);
  ExpectOneLine(result);
  EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
  space.ExpectUntouched();
}

// A frame of 8192x8192 has 67108864 pixels, so every byte kept per pixel takes 65536 KiB of the
// address space allowed. The limit of 400000 KiB must already fail at reading the frame back, as
// its message says. The file rows allow 4 and 16 KiB, which the still picture and the 2000-frame
// range have to exceed.
INSTANTIATE_TEST_SUITE_P(
    Table, Starved,
    ::testing::Values(
        StarvedRun{"MemoryForTheFrameCopy", {"--frame", "5", "--size", "8192x8192", "--out", "{dir}/keep.png"},
                   700000, 0, "not enough memory"},
        StarvedRun{"MemoryForTheReadBack", {"--frame", "5", "--size", "8192x8192", "--out", "{dir}/keep.png"},
                   400000, 0, "not enough memory to read a 8192x8192 frame back"},
        StarvedRun{"MemoryForAnAnimation", {"--frames", "0:3", "--size", "8192x8192", "--out", "{dir}/keep.gif"},
                   700000, 0, "memory"},
        StarvedRun{"FileSizeOfAPicture", {"--frame", "5", "--out", "{dir}/keep.png"}, 0, 4, "File too large"},
        StarvedRun{"FileSizeOfAnAnimation", {"--frames", "0:2000", "--out", "{dir}/keep.gif"}, 0, 16,
                   "File too large"}),
    [](const ::testing::TestParamInfo<StarvedRun>& c) { return std::string(c.param.name); });

// A target that already exists is replaced whole, and what it was keeps: its mode, a link to it.
TEST(CaptureTool, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  Workspace space;
  const std::filesystem::path keep = space.dir.Path() / "keep.png";
  // 0600 is not what a new file gets under the usual umask, so a mode that was not carried over
  // would show.
  ASSERT_EQ(chmod(keep.c_str(), 0600), 0);
  std::filesystem::create_symlink("keep.png", space.dir.Path() / "link.png");
  // A second name for the same file: it keeps the old bytes reachable after keep.png has been
  // given to a new file.
  std::filesystem::create_hard_link(keep, space.dir.Path() / "hard.png");
  const ProcessResult run = RunCapture({"--frame", "5", "--size", "16x12", "--out", space.dir.File("link.png")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::is_symlink(space.dir.Path() / "link.png"));
  struct stat status = {};
  // keep.png is looked at by its own name, so this is the mode of the file that took the old one's
  // place.
  ASSERT_EQ(stat(keep.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  RgbImage image;
  EXPECT_TRUE(DecodePng(ReadBytes(keep), &image));
  // The width of the new picture, which shows that writing to link.png reached keep.png.
  EXPECT_EQ(image.width, 16);
  // The old file lives on under its other name: replacing a name never writes into the old file.
  EXPECT_EQ(ReadBytes(space.dir.Path() / "hard.png"), std::vector<unsigned char>(OldContent.begin(), OldContent.end()));
  EXPECT_EQ(space.dir.Names(), (std::vector<std::string>{"hard.png", "keep.gif", "keep.png", "link.png"}));
}

// A file whose mode forbids writing it is refused as `cp` and `>` refuse it, through a link too, and kept.
TEST(CaptureTool, AWriteProtectedTargetIsRefusedAndKept) {
  Workspace space;
  const std::filesystem::path keep = space.dir.Path() / "keep.png";
  ASSERT_EQ(chmod(keep.c_str(), 0444), 0);
  std::filesystem::create_symlink("keep.png", space.dir.Path() / "link.png");
  // Once by its own name and once through the link, whose own mode says nothing about the file
  // behind it.
  for (const char* name : {"keep.png", "link.png"}) {
    const ProcessResult run = RunCapture({"--frame", "5", "--size", "16x12", "--out", space.dir.File(name)});
    EXPECT_EQ(run.exitCode, 1) << name;
    ExpectOneLine(run);
    EXPECT_NE(run.err.find("write-protected"), std::string::npos) << run.err;
    // The message must hold the name given on the command line, which is link.png in the second
    // round, not the file it leads to.
    EXPECT_NE(run.err.find(space.dir.File(name)), std::string::npos) << run.err;
  }
  struct stat status = {};
  ASSERT_EQ(stat(keep.c_str(), &status), 0);
  // The refused runs must not have changed the mode, so it is read before the test itself sets
  // another.
  EXPECT_EQ(status.st_mode & 07777, 0444u);
  ASSERT_EQ(chmod(keep.c_str(), 0644), 0);
  space.ExpectUntouched({"keep.gif", "keep.png", "link.png"});
}

TEST(CaptureTool, AFileNameWithAControlCharacterStaysOnOneLine) {
  Workspace space;
  // The folder in this path does not exist, so the run fails and has to print a name with a line
  // feed in it.
  const std::string out = space.dir.File("no\npe/x.png");
  const ProcessResult run = RunCapture({"--frame", "1", "--size", "8x6", "--out", out});
  EXPECT_EQ(run.exitCode, 1);
  ExpectOneLine(run);
  // The name is expected in the shell's $'...' form, with the line feed written as a backslash and
  // an n. Printed raw it would break the message in two and fail ExpectOneLine.
  EXPECT_NE(run.err.find("$'" + space.dir.File("no\\npe/x.png") + "'"), std::string::npos) << run.err;
  space.ExpectUntouched();
}

// "--out -" is standard output: the same bytes as the file, to a file, a pipe, or refused on a terminal.
TEST(CaptureTool, DashWritesThePictureToStandardOutput) {
  Workspace space;
  // One still and one animation, since the two formats must both come out the same on either way.
  // The range 0:5:2 takes frames 0, 2 and 4.
  const struct {
    std::vector<std::string> picture;
    const char* file;
  } cases[] = {{{"--frame", "5", "--size", "16x12"}, "f.png"},
               {{"--frames", "0:5:2", "--size", "16x12", "--delay", "30"}, "f.gif"}};
  for (const auto& c : cases) {
    std::vector<std::string> toFile = c.picture;
    // The same picture goes to a file first, and its bytes are the reference for both runs with a
    // dash.
    toFile.insert(toFile.end(), {"--out", space.dir.File(c.file)});
    ASSERT_EQ(RunCapture(toFile).exitCode, 0);
    const std::vector<unsigned char> expected = ReadBytes(space.dir.Path() / c.file);
    // Removed at once, so the check at the end can ask for the two keep files and nothing else.
    std::filesystem::remove(space.dir.Path() / c.file);

    std::vector<std::string> toDash = c.picture;
    toDash.insert(toDash.end(), {"--out", "-"});
    const ProcessResult redirected = RunCapture(toDash);
    EXPECT_EQ(redirected.exitCode, 0) << redirected.err;
    EXPECT_EQ(redirected.err, "");
    // Built from iterators over the whole string, so zero bytes inside the picture do not cut it
    // short.
    EXPECT_EQ(std::vector<unsigned char>(redirected.out.begin(), redirected.out.end()), expected) << c.file;

    // Through a pipe, whose reader takes the bytes as they come.
    std::string command = "\"$0\"";
    // Adds one quoted "$1", "$2" and so on for each argument, so the shell passes them on unsplit.
    // The longer case has six; from the tenth on the shell would need braces, as it reads "$10" as
    // "$1" and a 0.
    for (std::size_t i = 0; i < c.picture.size(); ++i) command += " \"$" + std::to_string(i + 1) + "\"";
    command += " --out=- | cat";
    ToolRun piped;
    // After -c and its command, sh takes the next word as $0, so the tool's path must come right
    // behind the command.
    piped.args = {"-c", command, BREVANDIL_CAPTURE_TOOL};
    // Without these the piped run does not depend on the desktop or the SDL video driver of
    // whoever starts the tests.
    piped.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // Appended after the tool's path, so the first picture argument becomes $1, as the command
    // expects.
    piped.args.insert(piped.args.end(), c.picture.begin(), c.picture.end());
    const ProcessResult throughPipe = RunTool("/bin/sh", piped);
    // The shell reports the status of cat, the last command in the pipe; how the tool itself fared
    // shows in the bytes compared next.
    EXPECT_EQ(throughPipe.exitCode, 0) << throughPipe.err;
    EXPECT_EQ(std::vector<unsigned char>(throughPipe.out.begin(), throughPipe.out.end()), expected) << c.file;
  }
  space.ExpectUntouched();
}

TEST(CaptureTool, DashRefusesATerminal) {
  // Opens the master side of a pseudo-terminal, so the test has a real terminal even when it runs
  // without one. O_NOCTTY keeps it from becoming the controlling terminal of the test process.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // The slave side can be opened only after grantpt and unlockpt, in this order, so both must
  // succeed before a run is pointed at it.
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--frame", "5", "--size", "16x12", "--out", "-"},
                                               std::vector<std::string>{"--frames", "0:2", "--size", "16x12", "--out", "-"}}) {
    ToolRun run;
    run.args = args;
    // The slave side becomes the tool's standard output; whatever is written there can be read
    // from the master side.
    run.stdoutPath = ptsname(terminal);
    const ProcessResult result = RunCapture(run);
    EXPECT_EQ(result.exitCode, 2) << "a terminal for standard output is a refusal of the command line";
    ExpectOneLine(result);
    EXPECT_NE(result.err.find("terminal"), std::string::npos) << result.err;
  }
  // Nothing reached the terminal.
  ASSERT_EQ(fcntl(terminal, F_SETFL, O_NONBLOCK), 0);
  char byte = 0;
  // The descriptor does not block by now, so with nothing to read this returns at once with -1
  // instead of waiting. One byte read would mean that part of a picture got through.
  EXPECT_LT(read(terminal, &byte, 1), 1);
  close(terminal);
}

TEST(CaptureTool, AnyNameTheFileSystemTakesWorks) {
  Workspace space;
  // 255 bytes is the longest usual name, leaving the temporary no room for its additions unless
  // the name is cut.
  for (const std::size_t length : {241u, 255u}) {
    const std::string name = std::string(length - 4, 'l') + ".png";
    const ProcessResult run = RunCapture({"--frame", "5", "--size", "16x12", "--out", space.dir.File(name)});
    EXPECT_EQ(run.exitCode, 0) << length << ": " << run.err;
    EXPECT_TRUE(std::filesystem::exists(space.dir.Path() / name)) << length;
    // Each long-named file is removed before the last check, which expects only the two keep
    // files.
    std::filesystem::remove(space.dir.Path() / name);
  }
  space.ExpectUntouched();
}

TEST(CaptureTool, AFrameFarOnIsTheFrameItsClockComesBackTo) {
  // The clock after K steps is K mod 360 degrees: 2147483647 steps leave it at 127.
  Workspace space;
  // 487 is 360 + 127, and 2147483647 is 5965232 * 360 + 127, so all three frames stand at 127
  // degrees. The last is also the largest frame number accepted, as one more is refused as a usage
  // error.
  for (const char* frame : {"127", "487", "2147483647"}) {
    const ProcessResult run =
        RunCapture({"--frame", frame, "--size", "64x48", "--out", space.dir.File(std::string("f") + frame + ".png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const std::vector<unsigned char> reference = ReadBytes(space.dir.Path() / "f127.png");
  // Whole files are compared, so the same clock must give not only the same pixels but the same
  // encoded bytes.
  EXPECT_EQ(ReadBytes(space.dir.Path() / "f487.png"), reference);
  EXPECT_EQ(ReadBytes(space.dir.Path() / "f2147483647.png"), reference);
}

TEST(CaptureTool, HelpGoesToStandardOutput) {
  // Asked for, help is a result and not an error: it ends with 0 and leaves standard error empty,
  // where a refused command line does the opposite.
  const ProcessResult run = RunCapture({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Usage: brevandil-capture --frame K --out FILE"), std::string::npos) << run.out;
  // The help must state the largest width and height, the same 8192 that the refusal of a larger
  // size names.
  EXPECT_NE(run.out.find("8192"), std::string::npos);
}

}  // namespace
