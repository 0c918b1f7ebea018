vistrel_add_gtest(NAME imaging_buffers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffers/membuff_test.cpp ${CMAKE_CURRENT_LIST_DIR}/buffers/dib_view_test.cpp
  LIBS vistrel_imaging PkgConfig::FFMPEG)
