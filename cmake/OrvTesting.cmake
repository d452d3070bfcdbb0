# orv_add_gtest(<name> SOURCES <files...> LIBS <targets...> [QT])
# One test executable, registered as one CTest test. With QT the executable gets the Qt test main
# (offscreen QApplication, scripted message boxes); otherwise GoogleTest's own main. Only a test whose
# own sources declare Qt meta-objects (Q_OBJECT, Q_GADGET) runs moc; add such a declaration and
# configure again.
function(orv_add_gtest name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orv_test_target_options(${name})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} orv_testmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  set(meta_objects OFF)
  foreach(f IN LISTS ARG_SOURCES)
    if(f MATCHES "\\.(cpp|h)$" AND EXISTS ${f})
      file(STRINGS ${f} declared REGEX "Q_OBJECT|Q_GADGET")
      if(declared)
        set(meta_objects ON)
      endif()
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC ${meta_objects})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORV_TEST_DATA=${ORV_TEST_DATA}"
    TIMEOUT 900)
endfunction()

# What every compiled part of the tests shares: the paths of the test data, the sources and the
# program folder, and in the sanitizer build the tests' own code unoptimised (the sanitizers watch the
# program's code, which keeps its optimisation; unoptimised tests build quicker).
function(orv_test_target_options target)
  target_compile_definitions(${target} PRIVATE
    ORV_TEST_DATA="${ORV_TEST_DATA}"
    ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ORV_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  if(ORV_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# orv_add_gtest_dir(<prefix> LIBS <targets...> [QT])
# Every tests/test_*.cpp of the calling folder becomes its own test executable <prefix>_<stem>.
# Shared helpers of a folder's tests go in tests/*_support.cpp: they are compiled once, into the
# object library <prefix>_test_support, and linked into each one.
function(orv_add_gtest_dir prefix)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB support_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  set(support)
  if(support_files)
    add_library(${prefix}_test_support OBJECT ${support_files})
    orv_test_target_options(${prefix}_test_support)
    target_include_directories(${prefix}_test_support PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${prefix}_test_support PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(ARG_QT)
      target_link_libraries(${prefix}_test_support PRIVATE orv_testmain)
    endif()
    set(support $<TARGET_OBJECTS:${prefix}_test_support>)
  endif()
  foreach(f IN LISTS test_files)
    get_filename_component(stem ${f} NAME_WE)
    if(ARG_QT)
      orv_add_gtest(${prefix}_${stem} SOURCES ${f} ${support} LIBS ${ARG_LIBS} QT)
    else()
      orv_add_gtest(${prefix}_${stem} SOURCES ${f} ${support} LIBS ${ARG_LIBS})
    endif()
    target_include_directories(${prefix}_${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endforeach()
endfunction()
