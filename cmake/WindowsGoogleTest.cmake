# GoogleTest for the Windows cross build, compiled from Debian's sources (package googletest); nothing is
# downloaded. Included at the end of project(Brevandil) through CMAKE_PROJECT_Brevandil_INCLUDE, so that
# the project's own find_package(GTest) finds these targets (GTest::gtest, GTest::gtest_main).
if(NOT BREVANDIL_TESTS)
  return()
endif()

set(BREVANDIL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${BREVANDIL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${BREVANDIL_GOOGLETEST_SOURCE_DIR}: "
                      "run scripts/install-deps.sh windows")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)

include(FetchContent)
# SYSTEM: our strict warnings must not fire inside GoogleTest's headers, as they don't for /usr/include.
FetchContent_Declare(GTest SOURCE_DIR ${BREVANDIL_GOOGLETEST_SOURCE_DIR} SYSTEM OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(GTest)
