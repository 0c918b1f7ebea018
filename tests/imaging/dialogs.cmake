# The output settings and filter dialogs, driven offscreen with QTest.
set(DIALOG_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/media/dialogs/support)
set(QT_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/uikit/support)
vistrel_add_gtest(NAME imaging_dialogs_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/output_settings_dialog_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs/filter_dialogs_test.cpp
          ${QT_TEST_SUPPORT}/QtTestMain.cpp
  LIBS vistrel_imaging_dialogs Qt6::Test)
target_include_directories(imaging_dialogs_tests PRIVATE ${DIALOG_TEST_SUPPORT} ${QT_TEST_SUPPORT})

# Screenshots of every settings and filter dialog in both languages under Xvfb, saved in the build
# tree for people to look at.
if(NOT VISTREL_SANITIZE)
  add_executable(vistrel_dialog_screenshots ${CMAKE_CURRENT_LIST_DIR}/dialogs/screenshots/DialogShots.cpp)
  target_link_libraries(vistrel_dialog_screenshots PRIVATE vistrel_imaging_dialogs Qt6::Test)
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME dialog_screenshots
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/take-screenshots.sh
              $<TARGET_FILE:vistrel_dialog_screenshots> ${CMAKE_BINARY_DIR}/screenshots/dialogs)
    set_tests_properties(dialog_screenshots PROPERTIES LABELS screenshot TIMEOUT 300)
  endif()
endif()
