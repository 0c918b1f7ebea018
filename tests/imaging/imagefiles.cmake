# Image file writers and readers, output naming, and the fuzz targets of the BMP and JPEG readers.
set(IMAGEFILES_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/imagefiles)

add_library(imagefiles_test_util STATIC ${IMAGEFILES_TEST_DIR}/ImageTestUtil.cpp)
target_include_directories(imagefiles_test_util PUBLIC ${IMAGEFILES_TEST_DIR})
target_link_libraries(imagefiles_test_util PUBLIC vistrel_imaging)

# The readers take outside input: this suite also runs under the sanitizers.
vistrel_add_gtest(NAME imaging_imagefiles_tests
  SOURCES ${IMAGEFILES_TEST_DIR}/BmpFileTest.cpp
          ${IMAGEFILES_TEST_DIR}/JpegFileTest.cpp
          ${IMAGEFILES_TEST_DIR}/TiffFileTest.cpp
          ${IMAGEFILES_TEST_DIR}/PngFileTest.cpp
          ${IMAGEFILES_TEST_DIR}/ResImgFileTest.cpp
          ${IMAGEFILES_TEST_DIR}/WriteFailureTest.cpp
  LIBS imagefiles_test_util JPEG::JPEG PNG::PNG TIFF::TIFF ZLIB::ZLIB
  LABEL sanitize)

vistrel_add_gtest(NAME imaging_imagefiles_platform_tests
  SOURCES ${IMAGEFILES_TEST_DIR}/PlatformDecodeTest.cpp
          ${IMAGEFILES_TEST_DIR}/OutputNamingTest.cpp
  LIBS imagefiles_test_util uikit)

vistrel_add_gtest(NAME imaging_imagefiles_ffmpeg_tests
  SOURCES ${IMAGEFILES_TEST_DIR}/OutsideReaderTest.cpp
  LIBS imagefiles_test_util
  LABEL regression)

# Seeds: small valid files written by our own writers (and libjpeg for grey and progressive files).
add_executable(imagefiles_make_seeds ${IMAGEFILES_TEST_DIR}/MakeFuzzSeeds.cpp)
target_link_libraries(imagefiles_make_seeds PRIVATE imagefiles_test_util JPEG::JPEG)
set(IMAGEFILES_SEEDS ${CMAKE_CURRENT_BINARY_DIR}/imagefiles_seeds)

vistrel_add_fuzz(NAME imaging_bmp_read_fuzz
  SOURCES ${IMAGEFILES_TEST_DIR}/BmpReadFuzz.cpp
  LIBS vistrel_imaging
  SEEDS ${IMAGEFILES_SEEDS}/bmp)
vistrel_add_fuzz(NAME imaging_jpeg_memory_fuzz
  SOURCES ${IMAGEFILES_TEST_DIR}/JpegMemoryFuzz.cpp
  LIBS vistrel_imaging
  SEEDS ${IMAGEFILES_SEEDS}/jpeg)
foreach(fuzz imaging_bmp_read_fuzz imaging_jpeg_memory_fuzz)
  add_dependencies(${fuzz} imagefiles_make_seeds)
  add_custom_command(TARGET ${fuzz} POST_BUILD
    COMMAND imagefiles_make_seeds ${IMAGEFILES_SEEDS}
    COMMENT "Writing the image reader fuzz seeds")
endforeach()
