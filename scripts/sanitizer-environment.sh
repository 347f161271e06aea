# The sanitizers' settings for every run of a sanitized build (scripts/asan-test.sh, scripts/fuzz.sh),
# in this one place. Sourced; `sanitizer_environment [PRELOAD]` exports them, and with PRELOAD (the
# keep_modules_loaded library) keeps the display's drivers loaded to the end, so that what they lose is
# named after them and matched by the suppressions (tests/sanitizers/lsan.supp, third-party libraries only).
sanitizer_environment() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  local symbolizer
  symbolizer=$(command -v llvm-symbolizer || true)
  [ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH="$symbolizer"
  if [ $# -gt 0 ]; then
    export LD_PRELOAD="$1"
    # The preload comes before the sanitizers' runtime, which is the point of it.
    ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
  fi
}
