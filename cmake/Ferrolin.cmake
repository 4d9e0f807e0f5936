# Shared build helpers. Every source folder is one static library of the
# .cpp/.h files it holds; includes are written from the repository root
# ("common/core/XMLData.h").

set(FERROLIN_CORE_PCH <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>
    <QtCore/QList> <QtCore/QMap> <QtCore/QByteArray> <QtCore/QObject>)
set(FERROLIN_GUI_PCH ${FERROLIN_CORE_PCH} <QtGui/QImage> <QtGui/QPainter> <QtWidgets/QWidget>)

# ferrolin_without_own_folders(list): drops the files of sub-folders that have
# a CMakeLists.txt of their own (a bench/ of programs, a library of its own).
function(ferrolin_without_own_folders var)
  set(files ${${var}})
  file(GLOB_RECURSE own_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(own ${own_lists})
    get_filename_component(folder ${own} DIRECTORY)
    list(FILTER files EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# ferrolin_library(name [GUI] [RECURSE] DEPS lib...): RECURSE takes the
# sub-folders' files too (one library for a folder of several parts).
function(ferrolin_library name)
  cmake_parse_arguments(A "GUI;RECURSE" "" "DEPS" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    ferrolin_without_own_folders(sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(NOT sources MATCHES "\\.cpp")
    # A folder without code yet: an interface library, so dependants link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_GUI)
    target_precompile_headers(${name} PRIVATE ${FERROLIN_GUI_PCH})
  else()
    target_precompile_headers(${name} PRIVATE ${FERROLIN_CORE_PCH})
  endif()
endfunction()

# ferrolin_stage(target subfolder): puts an executable at its place in the bundle.
function(ferrolin_stage target subfolder)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FERROLIN_BUNDLE_DIR}/${subfolder})
  add_dependencies(ferrolin_bundle ${target})
endfunction()

# ferrolin_test(folder [OWN_MAIN] [RECURSE] [TIMEOUT seconds] DEPS lib...):
# one GoogleTest executable of the folder's test files, registered with CTest.
# OWN_MAIN: the folder writes its own main (with the test sandbox of
# tests/support). RECURSE takes the sub-folders' files too. TIMEOUT (300 unless given) bounds each test's hang, never
# its speed: a test waits for events, not for a time.
function(ferrolin_test folder)
  cmake_parse_arguments(A "OWN_MAIN;RECURSE" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(A_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(NOT sources)
    return()
  endif()
  set(name test_${folder})
  add_executable(${name} ${sources})
  if(A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ferrolin_test_support ${A_DEPS})
  else()
    target_link_libraries(${name} PRIVATE ferrolin_test_main ${A_DEPS})
  endif()
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> ${FERROLIN_CORE_PCH})
  if(FERROLIN_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
  endif()
  add_dependencies(${name} ferrolin_bundle)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${A_TIMEOUT})
endfunction()
