# The program has no configuration: not one name of an environment variable of ours is in its bytes.
# cmake -DPROGRAM=<executable> -P check_no_variables.cmake
file(STRINGS ${PROGRAM} names REGEX "BREVANDIL_[A-Z0-9_]+")
foreach(name IN LISTS names)
  message(STATUS "a variable of ours named in the program: ${name}")
endforeach()
if(names)
  message(FATAL_ERROR "${PROGRAM} names variables of ours")
endif()
message(STATUS "${PROGRAM} names no variable of ours")
