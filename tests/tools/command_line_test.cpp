// The one set of command-line rules: what each shape of argument becomes, and which ones are refused.
#include <gtest/gtest.h>

#include "tools/command_line/command_line.h"

namespace {

// The flag beside a name says whether that option takes a value. The cases lean on it both ways:
// `--frame` with nothing after it is refused for want of a value, and `--parts=yes` is refused for
// having one.
constexpr OptionSpec Options[] = {{"--frame", true}, {"--size", true}, {"--out", true}, {"--parts", false}};

struct LineCase {
  const char* name;
  std::vector<std::string> args;
  const char* refusal;  // a piece of the reason; nullptr when the line is good
  // Compared as an ordered list, so the pairs stand in the order of the command line; a flag is
  // listed with an empty value.
  std::vector<std::pair<std::string, std::string>> given;
  // Has a default, so that a row names the request only when it expects help.
  CommandRequest request = CommandRequest::Run;
};

// GoogleTest finds this overload through the argument's namespace and shows a failing case by its
// name; without it the report would show the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class CommandLineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineRules, GiveTheOptionsOrOneLineWhy) {
  const LineCase& c = GetParam();
  CommandLine line;
  // An entry left over from an earlier use. A good line must replace it, not add to it: the case
  // "Nothing" expects an empty list and would fail if `--stale` were still there.
  line.given = {{"--stale", "x"}};
  std::string error;
  const bool parsed = ParseCommandLine(c.args, Options, &line, &error);
  // For a refused line only the message is checked; what `line` holds afterwards is left open.
  if (c.refusal != nullptr) {
    EXPECT_FALSE(parsed);
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(line.request, c.request);
  // In the case "HelpWinsOverAnything" this list must be empty, although `--frame x` comes before
  // the `-h`: a help request carries no options with it.
  EXPECT_EQ(line.given, c.given);
}

using Given = std::vector<std::pair<std::string, std::string>>;

// The two forms differ in what they let through as a value. `--out=a=b.png` is split at the first
// equals sign only, and `--out=--odd.png` takes a value that begins with dashes, while in `--out
// --frame 3` the next word counts as an option and the value is missing. A lone `-` is a value in
// the spaced form. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineRules,
    ::testing::Values(
        LineCase{"Nothing", {}, nullptr, {}},
        LineCase{"SpaceForm", {"--frame", "3"}, nullptr, Given{{"--frame", "3"}}},
        LineCase{"EqualsForm", {"--frame=3"}, nullptr, Given{{"--frame", "3"}}},
        LineCase{"EqualsKeepsFurtherEquals", {"--out=a=b.png"}, nullptr, Given{{"--out", "a=b.png"}}},
        LineCase{"EqualsTakesADashedValue", {"--out=--odd.png"}, nullptr, Given{{"--out", "--odd.png"}}},
        LineCase{"SingleDashValue", {"--out", "-"}, nullptr, Given{{"--out", "-"}}},
        LineCase{"Flag", {"--parts", "--frame", "1"}, nullptr, Given{{"--parts", ""}, {"--frame", "1"}}},
        LineCase{"HelpWinsOverAnything", {"--frame", "x", "--bogus", "-h"}, nullptr, {}, CommandRequest::Help},
        LineCase{"LongHelp", {"--help"}, nullptr, {}, CommandRequest::Help},
        LineCase{"Repeated", {"--frame", "3", "--frame", "4"}, "more than once", {}},
        LineCase{"RepeatedInTheOtherForm", {"--frame=3", "--frame", "3"}, "more than once", {}},
        LineCase{"RepeatedFlag", {"--parts", "--parts"}, "more than once", {}},
        LineCase{"Unknown", {"--fps", "3"}, "unknown option '--fps'", {}},
        LineCase{"UnknownWithEquals", {"--fps=3"}, "unknown option '--fps'", {}},
        LineCase{"ShortOption", {"-f", "3"}, "unknown option '-f'", {}},
        LineCase{"StrayWord", {"--frame", "3", "again"}, "unexpected argument 'again'", {}},
        LineCase{"BareDashes", {"--"}, "unknown option '--'", {}},
        LineCase{"MissingValue", {"--frame"}, "--frame needs a value", {}},
        LineCase{"EmptyValue", {"--frame="}, "--frame needs a value", {}},
        LineCase{"OptionIsNoValue", {"--out", "--frame", "3"}, "--out needs a value", {}},
        LineCase{"FlagWithValue", {"--parts=yes"}, "--parts takes no value", {}}),
    [](const ::testing::TestParamInfo<LineCase>& c) { return std::string(c.param.name); });

struct NumberCase {
  const char* text;
  std::int64_t low, high;
  // Empty when the text must be refused; a comparison with an empty optional holds only if the
  // parser returned an empty one too.
  std::optional<std::int64_t> value;
};

TEST(WholeNumbers, AreDecimalDigitsWithinTheRange) {
  // Some rows separate causes that are easily confused. "-1" is tried with a lower bound of -5, so
  // it is the sign that is refused and not the range. The long row of zeros ending in 42 is good,
  // so the value counts and not the number of digits. 9223372036854775808 is one more than
  // INT64_MAX and must be refused, not wrapped round.
  const NumberCase cases[] = {
      {"0", 0, 10, 0},          {"007", 0, 10, 7},        {"10", 0, 10, 10},     {"11", 0, 10, std::nullopt},
      {"0", 1, 10, std::nullopt}, {"", 0, 10, std::nullopt}, {"-1", -5, 10, std::nullopt}, {"+1", 0, 10, std::nullopt},
      {" 1", 0, 10, std::nullopt}, {"1 ", 0, 10, std::nullopt}, {"1e3", 0, 5000, std::nullopt},
      {"1.0", 0, 10, std::nullopt}, {"0x10", 0, 100, std::nullopt},
      {"2147483647", 0, 2147483647, 2147483647}, {"2147483648", 0, 2147483647, std::nullopt},
      {"99999999999999999999999999", 0, 2147483647, std::nullopt},
      {"9223372036854775807", 0, INT64_MAX, INT64_MAX}, {"9223372036854775808", 0, INT64_MAX, std::nullopt},
      {"00000000000000000000000000000000042", 0, 100, 42},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(ParseWhole(c.text, c.low, c.high), c.value) << "'" << c.text << "'";
}

TEST(Sizes, AreTwoWholeNumbersAroundAnX) {
  const struct {
    const char* text;
    bool good;
    std::int64_t width, height;
  } cases[] = {{"784x562", true, 784, 562}, {"5X5", true, 5, 5}, {"1x8192", true, 1, 8192},
               {"0x5", false, 0, 0},        {"5x", false, 0, 0}, {"x5", false, 0, 0},
               {"5", false, 0, 0},          {"5x5x5", false, 0, 0}, {"5 x5", false, 0, 0},
               {"-5x5", false, 0, 0},       {"8193x1", false, 0, 0}, {"5*5", false, 0, 0}};
  for (const auto& c : cases) {
    // The bounds hold for each side by itself: 1x8192 touches both and passes, while 8193x1 and
    // 0x5 each have one side outside.
    const auto size = ParseSize(c.text, 1, 8192);
    // An assertion that stops the test, because the lines below read through the optional, which
    // must hold a size by then.
    ASSERT_EQ(size.has_value(), c.good) << c.text;
    if (c.good) {
      EXPECT_EQ(size->width, c.width) << c.text;
      EXPECT_EQ(size->height, c.height) << c.text;
    }
  }
}

// Whatever a message echoes comes quoted, and a character that would act on the terminal or break the line
// comes as the shell's own escape for it, so that the message stays one line and the text can be pasted back.
TEST(Quoting, ShowsControlCharactersAsEscapes) {
  // The text is a std::string so that it can hold a zero byte, given with an explicit length. A
  // backslash alone keeps the plain quotes; once the `$'...'` form is needed, backslashes and
  // single quotes are escaped as well. In the U+009B row the literal is split because a hex escape
  // takes in every hex digit that follows, and "31" would become part of it.
  const struct {
    std::string text;
    const char* quoted;
  } cases[] = {
      {"plain.png", "'plain.png'"},
      {"", "''"},
      {"caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x8E\xA8.png", "'caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x8E\xA8.png'"},  // é € 🎨
      {"back\\slash", "'back\\slash'"},
      {"/tmp/no\npe/x.png", "$'/tmp/no\\npe/x.png'"},
      {"1\r\x1B[31mRED", "$'1\\r\\e[31mRED'"},
      {"\a\b\t\v\f", "$'\\a\\b\\t\\v\\f'"},
      {std::string("nul\0here", 8), "$'nul\\x00here'"},
      {"del\x7F", "$'del\\x7F'"},
      {"it's", "$'it\\'s'"},
      {"it's\n\\", "$'it\\'s\\n\\\\'"},
      {"c1\xC2\x9B" "31m", "$'c1\\xC2\\x9B31m'"},  // U+009B, a terminal's one-byte escape
      {"bad\xFF\xC3(", "$'bad\\xFF\\xC3('"},     // bytes that are no UTF-8
      {"overlong\xC0\xAF", "$'overlong\\xC0\\xAF'"},
      {"surrogate\xED\xA0\x80", "$'surrogate\\xED\\xA0\\x80'"},
      {"cut\xE2\x82", "$'cut\\xE2\\x82'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted);
}

// The first two messages are compared whole, unlike the pieces looked for in the table above, so a
// change of wording shows up here.
TEST(Quoting, RefusalsQuoteWhatTheyEcho) {
  CommandLine line;
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--fr\x1B[2Jame", "3"}, Options, &line, &error));
  EXPECT_EQ(error, "unknown option $'--fr\\e[2Jame'");
  EXPECT_FALSE(ParseCommandLine({"--frame", "3", "a\nb"}, Options, &line, &error));
  EXPECT_EQ(error, "unexpected argument $'a\\nb'");
  // Only the absence of a raw carriage return is required here; the wording of this refusal is
  // left open.
  EXPECT_FALSE(ParseFrameRange("--frames", "0:1\r", 10, &error));
  EXPECT_EQ(error.find('\r'), std::string::npos) << error;
}

}  // namespace
