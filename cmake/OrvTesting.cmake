# orv_add_gtest(<name> SOURCES <files...> LIBS <targets...> [QT])
# One test executable, registered as one CTest test. With QT the executable gets the Qt test main
# (offscreen QApplication, scripted message boxes); otherwise GoogleTest's own main.
function(orv_add_gtest name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_definitions(${name} PRIVATE
    ORV_TEST_DATA="${ORV_TEST_DATA}"
    ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ORV_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} orv_testmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  if(ORV_SANITIZE)
    # The sanitizers watch the program's code, which keeps its optimisation; the tests' own code is
    # left unoptimised, which makes the sanitizer build of the suite quicker to make.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORV_TEST_DATA=${ORV_TEST_DATA}"
    TIMEOUT 900)
endfunction()

# orv_add_gtest_dir(<prefix> LIBS <targets...> [QT])
# Every tests/test_*.cpp of the calling folder becomes its own test executable <prefix>_<stem>.
# Shared helpers of a folder's tests go in tests/*_support.cpp and are compiled into each one.
function(orv_add_gtest_dir prefix)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB support_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  foreach(f IN LISTS test_files)
    get_filename_component(stem ${f} NAME_WE)
    if(ARG_QT)
      orv_add_gtest(${prefix}_${stem} SOURCES ${f} ${support_files} LIBS ${ARG_LIBS} QT)
    else()
      orv_add_gtest(${prefix}_${stem} SOURCES ${f} ${support_files} LIBS ${ARG_LIBS})
    endif()
    target_include_directories(${prefix}_${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endforeach()
endfunction()
