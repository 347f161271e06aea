# Runs the leak probe in the sanitizer tier's own environment (scripts/sanitizer-environment.sh, which
# scripts/asan-test.sh exports), on each kind of display start, and checks that LeakSanitizer reports the
# probe's own lost block and nothing it cannot name.
# -DPROBE=<leak_probe>
if(NOT DEFINED ENV{LSAN_OPTIONS} OR NOT DEFINED ENV{LD_PRELOAD})
  message(FATAL_ERROR "no sanitizer environment: run this test through scripts/asan-test.sh")
endif()
foreach(display IN ITEMS "SDL_VIDEODRIVER=offscreen" "DISPLAY=:987")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER --unset=DISPLAY --unset=WAYLAND_DISPLAY ${display} ${PROBE}
    RESULT_VARIABLE status
    ERROR_VARIABLE report
    OUTPUT_QUIET
    TIMEOUT 60)
  if(status EQUAL 0)
    message(FATAL_ERROR "[${display}] the probe's lost block went unreported:\n${report}")
  endif()
  if(NOT report MATCHES "Direct leak of 4000 byte\\(s\\) in 1 object\\(s\\) allocated from:[^=]*LoseABlockOnPurpose")
    message(FATAL_ERROR "[${display}] no report of the probe's 4000-byte block:\n${report}")
  endif()
  string(REGEX MATCHALL "Direct leak of|Indirect leak of" leaks "${report}")
  list(LENGTH leaks count)
  if(NOT count EQUAL 1 OR report MATCHES "unknown module")
    message(FATAL_ERROR "[${display}] leaks other than the probe's:\n${report}")
  endif()
  message(STATUS "[${display}] the probe's lost block was reported, and nothing else")
endforeach()
