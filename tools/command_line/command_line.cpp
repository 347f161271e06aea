#include "tools/command_line/command_line.h"

#include <algorithm>

namespace {

const OptionSpec* Find(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Words that ask for text to be printed instead of work being done. A new one ("--version") goes here.
std::optional<CommandRequest> RequestOf(std::string_view arg) {
  if (arg == "--help" || arg == "-h") return CommandRequest::Help;
  return std::nullopt;
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
  return std::any_of(given.begin(), given.end(), [&](const auto& entry) { return entry.first == name; });
}

const std::string* CommandLine::Value(std::string_view name) const {
  for (const auto& entry : given) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

bool ParseCommandLine(const std::vector<std::string>& args, std::span<const OptionSpec> options, CommandLine* out,
                      std::string* error) {
  CommandLine parsed;
  for (const std::string& arg : args) {
    if (const auto request = RequestOf(arg)) {
      parsed.request = *request;
      *out = parsed;
      return true;
    }
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      *error = (arg.size() > 1 && arg[0] == '-' ? "unknown option " : "unexpected argument ") + Quoted(arg);
      return false;
    }
    std::string_view name = arg;
    std::string_view value;
    bool hasValue = false;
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
    if (!hasValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = args[++i];
      hasValue = true;
    }
    if (!hasValue || value.empty()) {
      *error = std::string(name) + " needs a value";
      return false;
    }
    parsed.given.emplace_back(name, std::string(value));
  }
  *out = parsed;
  return true;
}

std::optional<std::int64_t> ParseWhole(std::string_view text, std::int64_t low, std::int64_t high) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value > (high - digit) / 10) return std::nullopt;  // checked before the step, which could overflow
    value = value * 10 + digit;
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<SizeValue> ParseSize(std::string_view text, std::int64_t low, std::int64_t high) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  const auto width = ParseWhole(text.substr(0, cross), low, high);
  const auto height = ParseWhole(text.substr(cross + 1), low, high);
  if (!width || !height) return std::nullopt;
  return SizeValue{*width, *height};
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}
