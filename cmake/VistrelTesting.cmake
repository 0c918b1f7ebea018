# Test helpers shared by every suite.
#
# vistrel_add_gtest(NAME <target> SOURCES <files...> LIBS <libs...> [LABEL unit|regression|sanitize] [FIXTURES])
#   One GoogleTest executable whose cases are registered with CTest. FIXTURES makes its cases wait for
#   the shared media fixtures; every case finds their folder in VISTREL_FIXTURES.
#   In the sanitizer build (VISTREL_SANITIZE) only suites labelled sanitize are built and run.
#
# vistrel_add_fuzz(NAME <target> SOURCES <files...> LIBS <libs...> [SEEDS <dir>])
#   A libFuzzer target (LLVMFuzzerTestOneInput). In the sanitizer build it is a real libFuzzer binary
#   run with a fixed random seed for a bounded number of inputs (scripts/fuzz.sh runs it for longer,
#   with fresh random seeds); in the normal build a small driver replays the seed files and a fixed
#   set of random inputs, so the parser's crash checks run everywhere.
find_package(GTest REQUIRED)
include(GoogleTest)

set(VISTREL_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures)
set(VISTREL_TEST_ENV "VISTREL_FIXTURES=${VISTREL_FIXTURE_DIR};QT_QPA_PLATFORM=offscreen")

if(NOT TARGET sanitize_all)
  add_custom_target(sanitize_all)
endif()

function(vistrel_add_gtest)
  cmake_parse_arguments(T "FIXTURES" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(VISTREL_SANITIZE AND NOT T_LABEL STREQUAL "sanitize")
    # Kept as a target so suites may still set its properties; never built or run here.
    set_target_properties(${T_NAME} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(props LABELS ${T_LABEL})
  if(T_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED media_fixtures)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} ENVIRONMENT "${VISTREL_TEST_ENV}" TIMEOUT 600)
  if(VISTREL_SANITIZE)
    add_dependencies(sanitize_all ${T_NAME})
  endif()
endfunction()

function(vistrel_add_fuzz)
  cmake_parse_arguments(F "" "NAME;SEEDS" "SOURCES;LIBS" ${ARGN})
  if(VISTREL_SANITIZE)
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus)
    file(MAKE_DIRECTORY ${corpus})
    # A fixed random seed: the suite's mutations take the same course from run to run instead of a
    # new one each time; scripts/fuzz.sh explores with fresh ones.
    set(args -seed=1 -runs=200000 -max_total_time=60 -rss_limit_mb=2048 ${corpus})
    if(F_SEEDS)
      list(APPEND args ${F_SEEDS})
    endif()
    add_test(NAME ${F_NAME} COMMAND ${F_NAME} ${args})
    add_dependencies(sanitize_all ${F_NAME})
    # scripts/fuzz.sh finds every target here: its program on the first line, its seeds on the second.
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${F_NAME}.txt
         CONTENT "$<TARGET_FILE:${F_NAME}>\n${F_SEEDS}\n")
  else()
    add_executable(${F_NAME} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz_replay_main.cpp)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    add_test(NAME ${F_NAME} COMMAND ${F_NAME} ${F_SEEDS})
  endif()
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz ENVIRONMENT "${VISTREL_TEST_ENV}" TIMEOUT 600)
endfunction()
