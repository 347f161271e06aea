# The program has no configuration: not one name of an environment variable of ours is in its bytes.
# cmake -DPROGRAM=<executable> -P check_no_variables.cmake
file(STRINGS ${PROGRAM} names REGEX "BREVANDIL_[A-Z0-9_]+")
if(names)
  list(JOIN names "\n  " names)
  message(FATAL_ERROR "${PROGRAM} holds names of our variables:\n  ${names}")
endif()
message(STATUS "${PROGRAM} holds no name of a variable of ours")
