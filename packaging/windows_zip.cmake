# The Windows zip: one folder with the program, its two tools and what to read first. The C and C++
# runtimes are linked in; d3dx9_43.dll comes with Microsoft's DirectX End-User Runtime (README-windows.txt).
install(TARGETS brevandil brevandil-capture brevandil-numbers RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/windows/README-windows.txt DESTINATION .)
# Named .txt, so that a double click opens it.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME brevandil-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
