// The program's start and its failure to start: the GUI start-up's arguments and exit code, and the one
// line that a missing display earns. Each case runs a small probe program in its own process.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ProbeRun {
  std::string output;
  int exitCode = -1;
};

// Runs a shell command, bounded in time, and gathers what it wrote on the stream chosen by `redirect`.
ProbeRun RunCommand(const std::string& command) {
  ProbeRun run;
  FILE* pipe = popen(("timeout 20 " + command).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

struct NoDisplay {
  const char* what;
  const char* environment;  // settings for env(1), after the display variables are cleared
  const char* expectedStart;
};

void PrintTo(const NoDisplay& c, std::ostream* out) { *out << c.what; }

class WithoutADisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutADisplay, CreatingAWindowFailsWithOneLineNamingTheCause) {
  const NoDisplay c = GetParam();
  const ProbeRun run = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + c.environment +
                             " " NO_DISPLAY_PROBE " 2>&1 >/dev/null");
  EXPECT_EQ(run.exitCode, 0) << "the probe's calls did not all fail quietly (or it hung)";
  // Two attempts, two lines: one line per failed window, nothing else.
  ASSERT_EQ(LineCount(run.output), 2) << run.output;
  const std::string first = run.output.substr(0, run.output.find('\n'));
  // Named after the executable that ran: the probe, not the demo.
  const std::string probe = NO_DISPLAY_PROBE;
  const std::string named = probe.substr(probe.rfind('/') + 1) + ": " + c.expectedStart;
  EXPECT_EQ(first.rfind(named, 0), 0u) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, WithoutADisplay,
    ::testing::Values(NoDisplay{"NothingSet", "", "cannot open a window: no display (DISPLAY is not set)"},
                      NoDisplay{"UnreachableDisplay", "DISPLAY=:987",
                                "cannot open a window: cannot reach the display :987 ("},
                      NoDisplay{"UnknownDriver", "SDL_VIDEODRIVER=nonesuch", "cannot open a window: no display ("}),
    [](const ::testing::TestParamInfo<NoDisplay>& caseInfo) { return std::string(caseInfo.param.what); });

TEST(GuiStartUp, CallsWinMainWithTheCommandLineAndReturnsItsResult) {
  std::string command = GUI_MAIN_PROBE;
  command += " one 'two words' 'say \"hi\"'";
  const ProbeRun run = RunCommand(command);
  EXPECT_EQ(run.exitCode, 23);
  EXPECT_EQ(run.output, "[one \"two words\" \"say \\\"hi\\\"\"]\n");
  const ProbeRun bare = RunCommand(GUI_MAIN_PROBE);
  EXPECT_EQ(bare.exitCode, 23);
  EXPECT_EQ(bare.output, "[]\n");
}

}  // namespace
