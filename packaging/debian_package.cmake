# The Debian package: the program and its tools in /usr/bin, a desktop entry and icons for the menu, manual
# pages, and the files Debian asks of every package under /usr/share/doc/brevandil/.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/brevandil)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)

install(TARGETS brevandil brevandil-capture brevandil-numbers RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES linux/brevandil.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE debian/copyright DESTINATION ${doc_dir})

# The icon is the program's own frame, drawn by brevandil-capture at each size of the hicolor theme,
# headless whatever display the build was started from.
include(${PROJECT_SOURCE_DIR}/cmake/BrevandilIcon.cmake)
set(icons)
foreach(size 32 48 64 128 256)
  set(icon ${generated}/icons/${size}x${size}/brevandil.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
    COMMAND ${BREVANDIL_HEADLESS_RUN} ${BREVANDIL_RUN_BUILT} $<TARGET_FILE:brevandil-capture> --frame ${BREVANDIL_ICON_FRAME}
            --size ${size}x${size} --out ${icon}
    DEPENDS brevandil-capture
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian keeps manual pages and the changelog compressed, without a time stamp in the gzip header.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(debian/changelog.in ${generated}/changelog @ONLY)
set(compressed ${generated}/changelog.gz)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND gzip -9nc ${generated}/changelog > ${generated}/changelog.gz
  DEPENDS ${generated}/changelog
  VERBATIM)
install(FILES ${generated}/changelog.gz DESTINATION ${doc_dir})
# The manual pages are written by help2man from each tool's own --help and --version, so that their options,
# ranges and rules are always the tool's; an include file beside each adds what --help has no place for.
# brevandil takes no arguments, so its page is its include file under the stand-in's one usage line.
# help2man runs the program through the shell, so it is run by its bare name from its own folder: a path
# with a space in it would split.
find_program(BREVANDIL_HELP2MAN help2man)
if(NOT BREVANDIL_HELP2MAN)
  message(FATAL_ERROR "the manual pages need help2man (Debian: help2man); run scripts/install-deps.sh")
endif()
string(TIMESTAMP page_epoch "%s" UTC)
set(man_source ${CMAKE_CURRENT_SOURCE_DIR}/linux/man)
set(BREVANDIL_MAN_PAGES)
foreach(page brevandil brevandil-capture brevandil-numbers)
  set(page_roff ${generated}/man/${page}.1)
  if(page STREQUAL brevandil)
    set(reader --version-string "brevandil ${PROJECT_VERSION}" ./brevandil-usage.sh)
    set(reader_dir ${man_source})
    set(depends ${man_source}/brevandil-usage.sh)
  else()
    # help2man starts the program it reads through the shell: a script named as the tool, run by its bare name
    # from its own folder (a path with a space in it would split), takes a cross build's tool through its
    # emulator.
    set(reader ./${page})
    set(reader_dir ${generated}/man-readers)
    string(JOIN " " run_built ${BREVANDIL_RUN_BUILT})
    file(GENERATE OUTPUT ${reader_dir}/${page}
         CONTENT "#!/bin/sh\nexec ${run_built} '$<TARGET_FILE:${page}>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(depends ${page} ${reader_dir}/${page})
  endif()
  add_custom_command(OUTPUT ${page_roff}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/man
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${page_epoch} ${BREVANDIL_HELP2MAN} --no-info --section 1
            --manual "User Commands" --source "Brevandil ${PROJECT_VERSION}" --include ${man_source}/${page}.h2m
            --output ${page_roff} ${reader}
    DEPENDS ${depends} ${man_source}/${page}.h2m
    WORKING_DIRECTORY ${reader_dir}
    COMMENT "Writing the manual page ${page}(1) from its --help"
    VERBATIM)
  set(page_out ${generated}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${page_out}
    COMMAND gzip -9nc ${page_roff} > ${page_out}
    DEPENDS ${page_roff}
    VERBATIM)
  list(APPEND compressed ${page_out})
  list(APPEND BREVANDIL_MAN_PAGES ${page_roff})
  install(FILES ${page_out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The tests compare each page with its tool's --help.
set(BREVANDIL_MAN_PAGES ${BREVANDIL_MAN_PAGES} PARENT_SCOPE)
add_custom_target(package-files ALL DEPENDS ${icons} ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BREVANDIL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack asks dpkg for the architecture, which is the build machine's: a cross build names the target's, as
# Debian calls the multiarch triple its libraries are found under.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture --host-type ${CMAKE_LIBRARY_ARCHITECTURE} --query DEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_VARIABLE architecture_error RESULT_VARIABLE architecture_status)
  if(NOT architecture_status EQUAL 0 OR NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(FATAL_ERROR "no Debian architecture for '${CMAKE_LIBRARY_ARCHITECTURE}' (dpkg-architecture, of Debian's "
                        "dpkg-dev): ${architecture_error}")
  endif()
endif()
# Under Wayland SDL draws the window's frame with libdecor, which loads its drawing from a plugin package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Brevandil opens one window and draws in it, without pause, an orthographic
picture of a yellow wire-frame cone: the circle of its base and lines from
its apex to its rim. The cone turns one degree per frame about one of its own
generator lines, which is drawn prolonged across the whole view in red and
stays still. After 360 frames the picture repeats.

It is a Windows Direct3D 9 program that also runs natively on Linux, on a
small software Direct3D 9 device over SDL2. The package also holds
brevandil-capture, which writes the program's frames as PNG or animated GIF
files, and brevandil-numbers, which prints the numbers of one frame as JSON.]])
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
