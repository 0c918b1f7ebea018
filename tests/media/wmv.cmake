# WMV and WMA writer (CEncWMV, CEncWMVWMA) over the Windows Media writer stand-in; output files
# are read back with ffprobe.
vistrel_add_gtest(NAME media_wmv_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wmv/sample_time_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/wmv/profile_load_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/wmv/WmvTestMedia.cpp
  LIBS vistrel_media wmf_test_support)

vistrel_add_gtest(NAME media_wmv_encode_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wmv/encode_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/wmv/two_pass_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/wmv/planes_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/wmv/WmvTestMedia.cpp
  LIBS vistrel_media wmf_test_support
  LABEL regression)
