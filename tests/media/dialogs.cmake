# The encoder settings dialogs, driven offscreen with QTest.
set(QT_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/uikit/support)
vistrel_add_gtest(NAME media_dialogs_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/avi_codec_dialog_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs/profile_dialogs_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs/small_dialogs_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs/mp4_dialog_test.cpp
          ${QT_TEST_SUPPORT}/QtTestMain.cpp
  LIBS vistrel_media_dialogs Qt6::Test)
target_include_directories(media_dialogs_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dialogs/support ${QT_TEST_SUPPORT})

# The Qt choosers for audio formats and compressors; each case makes its own application.
vistrel_add_gtest(NAME media_codec_chooser_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/codec_choosers_test.cpp
  LIBS vistrel_media_dialogs)
target_include_directories(media_codec_chooser_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/acm)
