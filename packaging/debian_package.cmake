# The Debian package: the program and its tools in /usr/bin, a desktop entry and icons for the menu, manual
# pages, and the files Debian asks of every package under /usr/share/doc/brevandil/.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/brevandil)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)

install(TARGETS brevandil brevandil-capture brevandil-numbers RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES linux/brevandil.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE debian/copyright DESTINATION ${doc_dir})

# The icon is the program's own frame, drawn by brevandil-capture at each size of the hicolor theme.
include(${PROJECT_SOURCE_DIR}/cmake/BrevandilIcon.cmake)
set(icons)
foreach(size 32 48 64 128 256)
  set(icon ${generated}/icons/${size}x${size}/brevandil.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
    COMMAND brevandil-capture --frame ${BREVANDIL_ICON_FRAME} --size ${size}x${size} --out ${icon}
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
foreach(page brevandil brevandil-capture brevandil-numbers)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/linux/man/${page}.1)
  set(page_out ${generated}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${page_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/man
    COMMAND gzip -9nc ${source} > ${page_out}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND compressed ${page_out})
  install(FILES ${page_out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(package-files ALL DEPENDS ${icons} ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BREVANDIL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
