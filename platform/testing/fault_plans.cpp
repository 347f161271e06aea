// The plans of injected faults, from the tests' calls or from BREVANDIL_LAYER_FAULTS. The layer has one
// thread, so plain globals will do.
#include "platform/testing/fault_plans.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

using layer_testing::Fault;

struct FaultPlan {
  bool armed = false;
  int skip = 0;
  int times = 0;  // negative: every call after the skipped ones
};

struct NamedFault {
  std::string_view name;
  Fault fault;
};
constexpr std::array<NamedFault, 6> FaultNames = {{
    {"Direct3DCreate9", Fault::Direct3DCreate9},
    {"CreateDevice", Fault::CreateDevice},
    {"CreateVertexBuffer", Fault::CreateVertexBuffer},
    {"VertexBufferLock", Fault::VertexBufferLock},
    {"Present", Fault::Present},
    {"CreateWindowExW", Fault::CreateWindowExW},
}};

using Plans = std::array<FaultPlan, FaultNames.size()>;
Plans Current = {};
bool EnvironmentRead = false;

std::size_t IndexOf(Fault fault) { return static_cast<std::size_t>(fault); }

std::optional<Fault> FaultNamed(std::string_view name) {
  for (const NamedFault& known : FaultNames) {
    if (known.name == name) return known.fault;
  }
  return std::nullopt;
}

std::optional<int> Count(std::string_view text, int lowest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < lowest) return std::nullopt;
  return value;
}

// Reads "Name[:skip[:times]]" into the plans; false when it is not that.
bool ReadEntry(std::string_view entry, Plans* plans) {
  const std::size_t firstColon = entry.find(':');
  const std::optional<Fault> fault = FaultNamed(entry.substr(0, firstColon));
  if (!fault) return false;
  FaultPlan plan{true, 0, -1};
  if (firstColon != std::string_view::npos) {
    const std::string_view numbers = entry.substr(firstColon + 1);
    const std::size_t secondColon = numbers.find(':');
    const std::optional<int> skip = Count(numbers.substr(0, secondColon), 0);
    if (!skip) return false;
    plan.skip = *skip;
    if (secondColon != std::string_view::npos) {
      const std::optional<int> times = Count(numbers.substr(secondColon + 1), -1);
      if (!times) return false;
      plan.times = *times;
    }
  }
  (*plans)[IndexOf(*fault)] = plan;
  return true;
}

bool ReadPlans(std::string_view text, Plans* plans) {
  Plans read = *plans;
  for (;;) {
    const std::size_t comma = text.find(',');
    if (!ReadEntry(text.substr(0, comma), &read)) return false;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  *plans = read;
  return true;
}

void ReadEnvironmentOnce() {
  if (EnvironmentRead) return;
  EnvironmentRead = true;
  const char* text = std::getenv("BREVANDIL_LAYER_FAULTS");
  if (text == nullptr || *text == '\0') return;
  if (!ReadPlans(text, &Current)) {
    std::fprintf(stderr, "brevandil: BREVANDIL_LAYER_FAULTS ignored: \"%s\" is not Name[:skip[:times]],...\n", text);
  }
}

}  // namespace

namespace layer_faults {

bool FaultStrikes(Fault fault) {
  ReadEnvironmentOnce();
  const std::size_t index = IndexOf(fault);
  if (index >= Current.size()) return false;
  FaultPlan& plan = Current[index];
  if (!plan.armed) return false;
  if (plan.skip > 0) {
    --plan.skip;
    return false;
  }
  if (plan.times < 0) return true;
  if (plan.times == 0) {
    plan.armed = false;
    return false;
  }
  --plan.times;
  return true;
}

}  // namespace layer_faults

namespace layer_testing {

void InjectFault(Fault fault, int skip, int times) {
  ReadEnvironmentOnce();
  const std::size_t index = IndexOf(fault);
  if (index >= Current.size()) return;
  Current[index] = FaultPlan{true, skip < 0 ? 0 : skip, times};
}

void ClearFaults() {
  ReadEnvironmentOnce();
  Current = {};
}

bool InjectFaultsFrom(const char* plans) {
  ReadEnvironmentOnce();
  return plans != nullptr && ReadPlans(plans, &Current);
}

}  // namespace layer_testing
