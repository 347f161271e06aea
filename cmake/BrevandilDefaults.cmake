# Settings for every target of our own: strict warnings, exact floating point, optional sanitizers.

add_library(brevandil_defaults INTERFACE)
target_compile_options(brevandil_defaults INTERFACE
  -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow -Wdouble-promotion
  -Wold-style-cast -Wnon-virtual-dtor -Werror
  # The figures and matrices fix the rounding of every step; a fused multiply-add would change it.
  -ffp-contract=off -fno-fast-math)

if(BREVANDIL_ASSERTIONS)
  # An optimised build keeps its optimisation but not its NDEBUG: -U comes after the configuration's -D,
  # and the cached flags stay as they are, so that switching the option off brings NDEBUG back.
  target_compile_options(brevandil_defaults INTERFACE -UNDEBUG)
endif()

if(BREVANDIL_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(brevandil_defaults INTERFACE ${sanitizers})
  target_link_options(brevandil_defaults INTERFACE ${sanitizers})
endif()
# For the few tests whose bounds AddressSanitizer moves (its shadow memory, its quarantine of freed memory).
target_compile_definitions(brevandil_defaults INTERFACE BREVANDIL_ADDRESS_SANITIZER=$<BOOL:${BREVANDIL_SANITIZE}>)

# Apply our defaults to a target of our own (never to third-party code).
function(brevandil_target target)
  target_link_libraries(${target} PRIVATE brevandil_defaults)
endfunction()

# The start of a build step that runs one of our programs headless, whatever display or session the
# caller has: SDL's offscreen driver, and no display or session bus left to reach. No step of the build
# depends on them, and none loads D-Bus (which a sanitized build would report for what it keeps).
set(BREVANDIL_HEADLESS_RUN ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    --unset=DBUS_SESSION_BUS_ADDRESS SDL_VIDEODRIVER=offscreen)
# What a build step puts before a program of this build to start it: nothing, or in a cross build the
# emulator its programs run under. CMake adds the emulator to tests, never to custom commands.
set(BREVANDIL_RUN_BUILT ${CMAKE_CROSSCOMPILING_EMULATOR})
