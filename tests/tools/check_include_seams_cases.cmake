# The include rules' check (check_include_seams.cmake) on small trees: a tree that keeps every rule passes,
# and each tree that breaks one fails, naming the file.
# cmake -DCHECK=<check_include_seams.cmake> -DWORK_DIR=<a scratch folder> -P check_include_seams_cases.cmake

# Each case: a name, whether the check passes, then pairs of a file and the one line it holds.
set(cases
  "keeps-every-rule|pass|tools/a/tool.cpp|#include \"platform/windows_api.h\"|tools/a/extras.cpp|#include \"platform/tool_extras.h\"|platform/user32/calls.cpp|#include \"platform/user32/user32.h\"|tests/b/test.cpp|#include \"platform/tool_extras.h\"|app/main.cpp|#include \"platform/windows_api.h\"|platform/testing/count.cpp|#include \"tests/b/helper.h\""
  "a-tool-past-the-seam|fail|tools/a/tool.cpp|#include \"platform/d3d9/d3d9.h\""
  "the-platform-through-its-seam|fail|platform/user32/calls.cpp|#include \"platform/windows_api.h\""
  "the-testing-library-through-the-seam|fail|platform/testing/count.cpp|#include \"platform/windows_api.h\""
  "the-seam-spaced-out|fail|platform/d3d9/device.h|  #  include \"platform/windows_api.h\""
  "the-program-with-the-extras|fail|app/main.cpp|#include \"platform/tool_extras.h\""
  "the-platform-with-the-extras|fail|platform/hosts/sdl/start.cpp|#include \"platform/tool_extras.h\""
  "shipped-code-with-a-test-header|fail|render/frame.h|#include \"tests/render/fixture.h\""
  "shipped-code-with-the-testing-library|fail|scene/spin.cpp|#include \"platform/testing/layer_testing.h\"")

set(wrong "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name expected)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  set(files "")
  while(fields)
    list(POP_FRONT fields path line)
    file(WRITE ${tree}/${path} "${line}\n")
    list(APPEND files ${path})
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(expected STREQUAL "pass" AND NOT status EQUAL 0)
    list(APPEND wrong "${name}: refused a tree that keeps every rule:\n${out}")
  elseif(expected STREQUAL "fail")
    list(GET files -1 culprit)
    if(status EQUAL 0)
      list(APPEND wrong "${name}: passed")
    elseif(NOT out MATCHES "${culprit}")
      list(APPEND wrong "${name}: failed without naming ${culprit}:\n${out}")
    endif()
  endif()
endforeach()
foreach(line IN LISTS wrong)
  message(STATUS "${line}")
endforeach()
if(wrong)
  message(FATAL_ERROR "the include check judged a tree wrongly")
endif()
message(STATUS "the include check passes the tree that keeps its rules and fails each that breaks one")
