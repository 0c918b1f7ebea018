vistrel_add_gtest(NAME imaging_filters_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters/lumi_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/filters/interlace_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/filters/resize_test.cpp
  LIBS vistrel_imaging)
target_include_directories(imaging_filters_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/filters)

# Random sizes and clips under AddressSanitizer and UndefinedBehaviorSanitizer.
vistrel_add_gtest(NAME imaging_filters_sanitize_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters/random_filters_test.cpp
  LIBS vistrel_imaging
  LABEL sanitize)
target_include_directories(imaging_filters_sanitize_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/filters)
