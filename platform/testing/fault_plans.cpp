// The plans of injected faults, from the tests' calls or from a plan text. The first plan puts them in
// the layer's way (its fault hook). The layer has one thread, so plain globals will do.
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "platform/layer_faults.h"
#include "platform/testing/layer_testing.h"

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
constexpr auto FaultNames = std::to_array<NamedFault>({
    {"Direct3DCreate9", Fault::Direct3DCreate9},
    {"CreateDevice", Fault::CreateDevice},
    {"CreateVertexBuffer", Fault::CreateVertexBuffer},
    {"VertexBufferLock", Fault::VertexBufferLock},
    {"Present", Fault::Present},
    {"CreateWindowExW", Fault::CreateWindowExW},
    {"WaylandBuffers", Fault::WaylandBuffers},
    {"ShowWindow", Fault::ShowWindow},
    {"PresentExtension", Fault::PresentExtension},
    {"ShmAttach", Fault::ShmAttach},
    {"PresentPixmap", Fault::PresentPixmap},
});
// A fault's plan is found by its place in the enumeration: the names stand in that order, one for each.
constexpr bool NamedInOrder() {
  for (std::size_t i = 0; i < FaultNames.size(); ++i) {
    if (static_cast<std::size_t>(FaultNames[i].fault) != i) return false;
  }
  return true;
}
static_assert(NamedInOrder());

using Plans = std::array<FaultPlan, FaultNames.size()>;
Plans Current = {};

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

// The layer's fault hook while any plan is in place.
const char* PlannedFault(Fault fault) {
  const std::size_t index = IndexOf(fault);
  if (index >= Current.size()) return nullptr;
  FaultPlan& plan = Current[index];
  if (!plan.armed) return nullptr;
  if (plan.skip > 0) {
    --plan.skip;
    return nullptr;
  }
  if (plan.times == 0) {
    plan.armed = false;
    return nullptr;
  }
  if (plan.times > 0) --plan.times;
  return "injected fault";
}

}  // namespace

namespace layer_testing {

void InjectFault(Fault fault, int skip, int times) {
  layer_faults::SetHook(PlannedFault);
  const std::size_t index = IndexOf(fault);
  if (index >= Current.size()) return;
  Current[index] = FaultPlan{true, skip < 0 ? 0 : skip, times};
}

void ClearFaults() { Current = {}; }

bool InjectFaultsFrom(const char* plans) {
  if (plans == nullptr || !ReadPlans(plans, &Current)) return false;
  layer_faults::SetHook(PlannedFault);
  return true;
}

}  // namespace layer_testing
