# Who may include what of the platform layer and the tests, read from the sources:
#   * the tools include of the platform only its seam, platform/windows_api.h, and their extras beyond the
#     Windows interface, platform/tool_extras.h;
#   * nothing under platform/ includes the seam: each file there includes its neighbours directly;
#   * only the tools and the tests include the extras (not platform/, app/, render/ or scene/);
#   * shipped code (platform/ but its testing library, app/, render/, scene/) includes no test header.
# cmake -DSOURCE_DIR=<the tree> -P check_include_seams.cmake
set(broken "")

# The quoted includes of every C++ file under the folders, as "<file>: <included path>" in `out`.
function(quoted_includes out)
  set(found "")
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    foreach(file IN LISTS files)
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
        list(APPEND found "${name}: ${included}")
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

quoted_includes(tool_includes tools)
foreach(entry IN LISTS tool_includes)
  if(entry MATCHES ": platform/" AND NOT entry MATCHES ": platform/(windows_api|tool_extras)\\.h$")
    list(APPEND broken "a tool reaches past the seam: ${entry}")
  endif()
endforeach()

quoted_includes(platform_includes platform)
foreach(entry IN LISTS platform_includes)
  if(entry MATCHES ": platform/windows_api\\.h$")
    list(APPEND broken "the platform includes its own seam: ${entry}")
  endif()
endforeach()

quoted_includes(program_includes platform app render scene)
foreach(entry IN LISTS program_includes)
  if(entry MATCHES ": platform/tool_extras\\.h$")
    list(APPEND broken "the tools' extras outside the tools and tests: ${entry}")
  endif()
  if(NOT entry MATCHES "^platform/testing/" AND entry MATCHES ": (tests|platform/testing)/")
    list(APPEND broken "shipped code includes a test header: ${entry}")
  endif()
endforeach()

foreach(line IN LISTS broken)
  message(STATUS "${line}")
endforeach()
if(broken)
  message(FATAL_ERROR "includes cross the platform's seam or reach into the tests")
endif()
message(STATUS "the tools reach the platform through its seam and extras only, the platform never through its seam, and shipped code includes no test header")
