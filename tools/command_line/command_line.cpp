/*
 * Splits arguments into option names and values, and converts values to numbers, sizes and frame
 * ranges. ParseCommandLine checks names against the caller's table and stores the values as text;
 * the caller then passes them to ParseWhole, ParseSize or ParseFrameRange, the last two being
 * built on ParseWhole. Quoted puts user text into the error messages in a form that cannot send
 * control characters to a terminal.
 */
#include "tools/command_line/command_line.h"

#include <algorithm>

namespace {

// The result points into the caller's table and lives as long as that does. Names must match in
// full, so --frame does not find --frames.
const OptionSpec* Find(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Words that ask for text to be printed instead of work being done.
std::optional<CommandRequest> RequestOf(std::string_view arg) {
  if (arg == "--help" || arg == "-h") return CommandRequest::Help;
  if (arg == "--version") return CommandRequest::Version;
  return std::nullopt;
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
  return std::any_of(given.begin(), given.end(), [&](const auto& entry) { return entry.first == name; });
}

// The pointer leads into given and is good only while that list is unchanged. Null means the
// option was not given; an option without a value yields an empty string.
const std::string* CommandLine::Value(std::string_view name) const {
  for (const auto& entry : given) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

bool ParseCommandLine(const std::vector<std::string>& args, std::span<const OptionSpec> options, CommandLine* out,
                      std::string* error) {
  CommandLine parsed;
  // A pass of its own, so that a request wins even over errors in earlier words. It looks at each
  // word alone: "--out -h" asks for help, while "--out=-h" does not.
  for (const std::string& arg : args) {
    if (const auto request = RequestOf(arg)) {
      parsed.request = *request;
      *out = parsed;
      return true;
    }
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A bare "--" is refused here as well. Single-dash words get the "unknown option" wording, and
    // "-" by itself, when it is not a value, counts as an unexpected argument.
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      *error = (arg.size() > 1 && arg[0] == '-' ? "unknown option " : "unexpected argument ") + Quoted(arg);
      return false;
    }
    std::string_view name = arg;
    std::string_view value;
    bool hasValue = false;
    // Only the first equals sign separates, so "--out=a=b.png" has the value "a=b.png".
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    const OptionSpec* option = Find(options, name);
    if (option == nullptr) {
      *error = "unknown option " + Quoted(name);
      return false;
    }
    if (parsed.Has(name)) {
      *error = std::string(name) + " is given more than once";
      return false;
    }
    if (!option->takesValue) {
      if (hasValue) {
        *error = std::string(name) + " takes no value";
        return false;
      }
      parsed.given.emplace_back(name, std::string());
      continue;
    }
    // Only a double dash bars the next word, so "--out -" takes "-" as its value. A name that
    // starts with two dashes needs the "=" form. Raising i keeps the value from being read as an
    // argument again.
    if (!hasValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = args[++i];
      hasValue = true;
    }
    // Catches both "--out=" and an empty next word, so an option that takes a value is never
    // stored with an empty one.
    if (!hasValue || value.empty()) {
      *error = std::string(name) + " needs a value";
      return false;
    }
    parsed.given.emplace_back(name, std::string(value));
  }
  *out = parsed;
  return true;
}

// Accepts digits alone, leading zeros included; bounds are inclusive, and high must not be
// negative.
std::optional<std::int64_t> ParseWhole(std::string_view text, std::int64_t low, std::int64_t high) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // With high 8192, "8193" stops at its last digit: 819 > (8192 - 3) / 10 = 818. For "8192" the
    // limit is 819, and it passes.
    if (value > (high - digit) / 10) return std::nullopt;  // checked before the step, which could overflow
    value = value * 10 + digit;
  }
  // The test against high is still needed for small limits: with high 5 and digit 9, (5 - 9) / 10
  // truncates to 0 and lets the 9 through the loop.
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A second x ends up in the height's text and fails there as a character that is no digit; an
// empty side fails as well.
std::optional<SizeValue> ParseSize(std::string_view text, std::int64_t low, std::int64_t high) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  const auto width = ParseWhole(text.substr(0, cross), low, high);
  const auto height = ParseWhole(text.substr(cross + 1), low, high);
  if (!width || !height) return std::nullopt;
  return SizeValue{*width, *height};
}

std::optional<FrameRange> ParseFrameRange(std::string_view option, std::string_view text, std::int64_t maxFrame,
                                          std::string* error) {
  const std::string name(option);
  const std::size_t firstColon = text.find(':');
  // Without a first colon the search is skipped, since npos + 1 would wrap round to 0.
  const std::size_t secondColon = firstColon == std::string_view::npos ? firstColon : text.find(':', firstColon + 1);
  if (firstColon == std::string_view::npos ||
      (secondColon != std::string_view::npos && text.find(':', secondColon + 1) != std::string_view::npos)) {
    *error = name + " takes A:B or A:B:STEP, got " + Quoted(text);
    return std::nullopt;
  }
  // In "0:10:3" the colons are at 1 and 4, so the end is the 4 - 1 - 1 = 2 characters "10". For
  // "5:" it is empty, which ParseWhole refuses.
  const std::string_view endText = text.substr(firstColon + 1, secondColon == std::string_view::npos
                                                                   ? std::string_view::npos
                                                                   : secondColon - firstColon - 1);
  const auto first = ParseWhole(text.substr(0, firstColon), 0, maxFrame);
  const auto end = ParseWhole(endText, 0, maxFrame);
  if (!first || !end) {
    *error = name + ": frame numbers are whole numbers from 0 to " + std::to_string(maxFrame) + ", got " +
             Quoted(text);
    return std::nullopt;
  }
  if (*first >= *end) {
    *error = name + " A:B takes frames A to B-1 and needs A < B, got " + Quoted(text);
    return std::nullopt;
  }
  // The step stays 1 without a second colon; a trailing colon, as in "0:10:", is an error and not
  // a default.
  FrameRange range{*first, *end, 1};
  if (secondColon != std::string_view::npos) {
    const std::string_view stepText = text.substr(secondColon + 1);
    const auto step = ParseWhole(stepText, 1, maxFrame);
    if (!step) {
      *error = name + ": STEP is a whole number from 1 to " + std::to_string(maxFrame) + ", got " + Quoted(stepText);
      return std::nullopt;
    }
    range.step = *step;
  }
  return range;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text that encodes a printable character:
// 0 for a byte that starts none, for a control character (C0, DEL and C1) and for an overlong, surrogate
// or out-of-range form.
std::size_t PrintableSequence(std::string_view text) {
  // Reads the first byte at once, so text must not be empty; both loops in Quoted see to that.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For C3 A9
  // that gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
  std::uint32_t point = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    point = (point << 6) | (byte(i) & 0x3Fu);
  }
  // Indexed by length, the smallest value that needs so many bytes; E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  constexpr std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < Least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  if (point >= 0x80 && point <= 0x9F) return 0;  // C1 controls: a terminal may take 0x9B as an escape
  return length;
}

}  // namespace

std::string Quoted(std::string_view text) {
  bool plain = true;
  // A length of 0 would not move i, but it also clears plain, which ends the loop.
  for (std::size_t i = 0; i < text.size() && plain;) {
    const std::size_t length = PrintableSequence(text.substr(i));
    plain = length > 0 && text[i] != '\'';
    i += length;
  }
  if (plain) {
    // Appended piece by piece: GCC 12 warns wrongly about a chain of operator+ on strings here.
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
  }
  // As the shell writes it, so that the text can be pasted back: $'...' with every control character and
  // every byte that is no character as an escape.
  std::string quoted = "$'";
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t length = PrintableSequence(text.substr(i)); length > 0) {
      // Looking at one byte is enough, because the bytes of longer sequences are all 0x80 or
      // above.
      if (text[i] == '\'' || text[i] == '\\') quoted.push_back('\\');
      quoted.append(text.substr(i, length));
      i += length;
      continue;
    }
    // Takes just one byte, so a valid character right after a broken one is still recognised.
    const unsigned char c = static_cast<unsigned char>(text[i++]);
    constexpr char Named[] = "abtnvfr";  // the escapes of 7 to 13, \a to \r
    if (c >= 7 && c <= 13) {
      quoted.push_back('\\');
      // A newline is 10, so Named[3] gives the n of \n.
      quoted.push_back(Named[c - 7]);
    } else if (c == 0x1B) {
      quoted.append("\\e");
    } else {
      constexpr char Hex[] = "0123456789ABCDEF";
      quoted.append("\\x");
      quoted.push_back(Hex[c >> 4]);
      quoted.push_back(Hex[c & 15]);
    }
  }
  quoted.push_back('\'');
  return quoted;
}
