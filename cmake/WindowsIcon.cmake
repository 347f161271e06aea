# The Windows program's icon resource: the program's frame (cmake/BrevandilIcon.cmake) at the sizes Explorer
# shows, drawn by a brevandil-capture that runs on the build machine and packed into one .ico file, each
# image a PNG as brevandil-capture wrote it.
include(${CMAKE_CURRENT_LIST_DIR}/BrevandilIcon.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(BREVANDIL_LINUX_CAPTURE "" CACHE FILEPATH
    "brevandil-capture of the Linux build (BUILD/bin/brevandil-capture): it draws the Windows program's icon \
and is the parity test's reference. Empty: the icon's is built for this machine in host/ of this build")

# brevandil_windows_icon(<variable>): sets <variable> to the .ico file, made by the build.
function(brevandil_windows_icon variable)
  if(BREVANDIL_LINUX_CAPTURE)
    set(capture ${BREVANDIL_LINUX_CAPTURE})
    set(capture_depends ${BREVANDIL_LINUX_CAPTURE})
  elseif(NOT CMAKE_CROSSCOMPILING)
    set(capture brevandil-capture)
    set(capture_depends brevandil-capture)
  else()
    # A cross build cannot run its own tools: the same sources, built for this machine, draw the icon.
    include(ExternalProject)
    set(capture ${CMAKE_BINARY_DIR}/host/bin/brevandil-capture)
    ExternalProject_Add(host_capture
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/host
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBREVANDIL_TESTS=OFF
      # $(MAKE): the build of the program shares the jobs its caller allowed (Makefile generators only).
      BUILD_COMMAND $(MAKE) brevandil-capture
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${capture}
      INSTALL_COMMAND "")
    set(capture_depends host_capture ${capture})
  endif()

  set(folder ${CMAKE_CURRENT_BINARY_DIR}/icon)
  set(pngs)
  foreach(size 16 24 32 48 256)
    set(png ${folder}/brevandil-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${BREVANDIL_HEADLESS_RUN} ${capture} --frame ${BREVANDIL_ICON_FRAME} --size ${size}x${size} --out ${png}
      DEPENDS ${capture_depends}
      COMMENT "Drawing the ${size}x${size} icon of brevandil.exe"
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(ico ${folder}/brevandil.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/icon_from_pngs.py ${ico} ${pngs}
    DEPENDS ${pngs} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/icon_from_pngs.py
    COMMENT "Packing brevandil.ico"
    VERBATIM)
  set(${variable} ${ico} PARENT_SCOPE)
endfunction()
