// Linked only into the test build of the program, so that a test can make it fail from outside: before
// main, the plans that BREVANDIL_LAYER_FAULTS names (Name[:skip[:times]],..., see layer_testing.h) are
// put in place.
#include <cstdio>
#include <cstdlib>

#include "platform/testing/layer_testing.h"

namespace {

bool InjectFaultsFromEnvironment() {
  const char* text = std::getenv("BREVANDIL_LAYER_FAULTS");
  if (text == nullptr || *text == '\0') return false;
  if (layer_testing::InjectFaultsFrom(text)) return true;
  std::fprintf(stderr, "brevandil: BREVANDIL_LAYER_FAULTS ignored: \"%s\" is not Name[:skip[:times]],...\n", text);
  return false;
}

[[maybe_unused]] const bool FaultsFromEnvironment = InjectFaultsFromEnvironment();

}  // namespace
