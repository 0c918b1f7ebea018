# The Debian package: `cpack -G DEB` in the build folder writes vistrel_<version>_<arch>.deb with the
# programs, the libraries, the Aurivox header and the desktop files, installed under /usr. Its
# dependencies come from the programs' own links (dpkg-shlibdeps) and the Qt platform plugins.
set(CPACK_PACKAGE_NAME vistrel)
set(CPACK_PACKAGE_VENDOR "Vistrel developers")
set(CPACK_PACKAGE_CONTACT "Vistrel developers <vistrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MPEG-2 video to still pictures, AVI and WMV; batch projects; AC-3 decoder")
set(CPACK_PACKAGE_DESCRIPTION "Vistrel turns MPEG-2 program streams and DVD VOB files into JPEG, BMP, TIFF and \
PNG pictures, AVI and WMV files with sound, and extracted audio tracks; it runs saved project files \
in batches from its window or the command line (vistrel-cli). Plandeck writes project files step \
by step; Aurivox is the AC-3 decoder library it uses.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows need Qt's platform plugins, which no program links directly.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/platform/pictrix ${CMAKE_BINARY_DIR}/aurivox)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
