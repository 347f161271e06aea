// brevandil-numbers as a user calls it: a bad call gets one line on stderr and exit code 2 and prints
// nothing else; a good one prints the JSON object and nothing on stderr. The values themselves are
// checked against an independent recomputation by check_numbers.py.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. RunNumbers hands it to the child, which so
// inherits the test's environment.
extern char** environ;

namespace {

struct Result {
  // Stays -1 when the child could not be started or was ended by a signal; a real exit status lies
  // between 0 and 255.
  int exitCode = -1;
  std::string out, err;
};

// Binary mode keeps the bytes as written, and a file that is empty or cannot be opened gives empty
// text.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Starts the tool with its two output streams sent to files, waits for it to end, then reads the
// files and deletes them. With files instead of pipes the child cannot block on a full pipe while
// the test sits in waitpid. No shell is involved, so arguments such as "" or " 5" arrive exactly
// as given.
Result RunNumbers(const std::vector<std::string>& args) {
  // ctest runs the cases side by side, each in its own process.
  const std::string stem = ::testing::TempDir() + "brevandil-numbers-" + std::to_string(getpid());
  const std::string outPath = stem + "-out.txt";
  const std::string errPath = stem + "-err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child before the program starts: descriptors 1 and 2 are replaced
  // there, and the test's own streams stay as they are.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> words = {BREVANDIL_NUMBERS_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must be complete before this loop and
  // must not change until the spawn; a reallocation would leave them dangling.
  for (std::string& word : words) argv.push_back(word.data());
  // The argument array must end with a null pointer.
  argv.push_back(nullptr);

  Result result;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  // Released before the result is looked at, so the failure path needs no cleanup of its own.
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself instead of -1 with errno.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  int status = 0;
  // WEXITSTATUS means something only after a normal exit, hence the WIFEXITED test in front.
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  // Read only after the wait, when the child has written everything.
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

// The quotes make empty arguments and blanks visible in a failure message: {"--frame", ""} shows
// as '--frame' ''.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += "'" + arg + "' ";
  return text;
}

class NumbersRefuses : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(NumbersRefuses, WithOneUsageLineAndExitCode2) {
  const Result result = RunNumbers(GetParam());
  SCOPED_TRACE(Joined(GetParam()));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  // Has to stop the test here: for an empty string size() - 1 wraps around to npos, and the next
  // check would pass.
  ASSERT_FALSE(result.err.empty());
  // The first newline must also be the last character, which means exactly one line, properly
  // ended.
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(result.err.rfind("brevandil-numbers: ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("(see --help)"), std::string::npos) << result.err;
}

// Numbers stop at 2147483647, so 2147483648 is the first one refused. Signs, blanks, fractions and
// exponents are refused as well, and so are a repeated option and --frame together with --frames.
// A range must end after it starts, which rules out 5:5, and its step must be positive, which
// rules out 5:6:0.
INSTANTIATE_TEST_SUITE_P(
    BadCalls, NumbersRefuses,
    ::testing::Values(std::vector<std::string>{"--frames", "3"}, std::vector<std::string>{"frame"},
                      std::vector<std::string>{"-f", "1"}, std::vector<std::string>{"--frame"},
                      std::vector<std::string>{"--size"}, std::vector<std::string>{"--frame", "1", "--size"},
                      std::vector<std::string>{"--frame", "2147483648"}, std::vector<std::string>{"--frame", "-1"},
                      std::vector<std::string>{"--frame", "1.5"}, std::vector<std::string>{"--frame", "abc"},
                      std::vector<std::string>{"--frame", ""}, std::vector<std::string>{"--frame", " 5"},
                      std::vector<std::string>{"--frame", "+5"}, std::vector<std::string>{"--frame", "5e2"},
                      std::vector<std::string>{"--frame", "99999999999999999999999"},
                      std::vector<std::string>{"--size", "800x"}, std::vector<std::string>{"--size", "x600"},
                      std::vector<std::string>{"--size", "-1x5"}, std::vector<std::string>{"--size", "5x-1"},
                      std::vector<std::string>{"--size", "80000000000x1"},
                      std::vector<std::string>{"--size", "2147483648x1"},
                      std::vector<std::string>{"--size", "1x2147483648"},
                      std::vector<std::string>{"--frame", "1", "--frame", "2"}, std::vector<std::string>{"--size", "800"},
                      std::vector<std::string>{"--size", "800x600x2"},
                      std::vector<std::string>{"--size", "800 x600"}, std::vector<std::string>{"--size", ""},
                      std::vector<std::string>{"--frame", "5", "--bogus"},
                      std::vector<std::string>{"--frames", "5:5"}, std::vector<std::string>{"--frames", "6:5"},
                      std::vector<std::string>{"--frames", "5:6:0"}, std::vector<std::string>{"--frames", "0:2147483648"},
                      std::vector<std::string>{"--frames", "1:2:3:4"}, std::vector<std::string>{"--frames", ":5"},
                      std::vector<std::string>{"--frames", "5:"}, std::vector<std::string>{"--frames", "0:5:-1"},
                      std::vector<std::string>{"--frame", "3", "--frames", "0:5"}));

struct GoodCall {
  std::vector<std::string> args;
  std::string expectedPiece;  // a piece of the output that shows the arguments were taken
};

class NumbersAnswers : public ::testing::TestWithParam<GoodCall> {};

TEST_P(NumbersAnswers, WithTheJsonObjectOnly) {
  const GoodCall call = GetParam();
  const Result result = RunNumbers(call.args);
  SCOPED_TRACE(Joined(call.args));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.front(), '{');
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "}\n");
  EXPECT_NE(result.out.find(call.expectedPiece), std::string::npos) << result.out;
}

// The angle is the frame modulo 360: 1000000 = 2777 * 360 + 280, and the largest frame,
// 2147483647, leaves 127. The comma in the expected pieces keeps 0 from matching a longer number.
// 0x600 is a width of 0 and a height of 600, not a hexadecimal number; zero sizes are accepted,
// and null appears in the output because JSON cannot write a non-finite number. The projection's
// first element is 2 / 20 for each non-zero size here, and 0.100000001 is that value in single
// precision.
INSTANTIATE_TEST_SUITE_P(
    GoodCalls, NumbersAnswers,
    ::testing::Values(GoodCall{{}, "\"spin_degrees\": 0,"},
                      GoodCall{{"--frame", "1000000"}, "\"spin_degrees\": 280,"},
                      GoodCall{{"--frame", "359"}, "\"spin_degrees\": 359,"},
                      GoodCall{{"--frame", "360"}, "\"spin_degrees\": 0,"},
                      GoodCall{{"--frame", "007"}, "\"frame\": 7,"},
                      GoodCall{{"--size", "0x600"}, "null"}, GoodCall{{"--size", "600x0"}, "null"},
                      GoodCall{{"--size", "2147483647x1"}, "\"projection\": [0.100000001,"},
                      GoodCall{{"--size", "800x600", "--frame", "90"}, "\"spin_degrees\": 90,"},
                      GoodCall{{"--frame", "1000001"}, "\"spin_degrees\": 281,"},
                      GoodCall{{"--frame", "2147483647"}, "\"spin_degrees\": 127,"},
                      GoodCall{{"--frame=90"}, "\"spin_degrees\": 90,"},
                      GoodCall{{"--size", "800X600"}, "\"projection\": [0.100000001,"}));

// Help that was asked for is a success: it exits with 0 and leaves stderr empty, unlike the usage
// line of a bad call. Only the beginning of the text is fixed, so the rest can be reworded freely.
TEST(NumbersHelp, GoesToStandardOutput) {
  const Result result = RunNumbers({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind("Usage: brevandil-numbers", 0), 0u) << result.out;
}

}  // namespace
