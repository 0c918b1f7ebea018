vistrel_add_gtest(NAME media_pcm_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pcm/volume_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/pcm/convert_test.cpp
  LIBS vistrel_media)

# Random rates and chunk sizes under AddressSanitizer and UndefinedBehaviorSanitizer.
vistrel_add_gtest(NAME media_pcm_sanitize_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pcm/random_convert_test.cpp
  LIBS vistrel_media
  LABEL sanitize)
