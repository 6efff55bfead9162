# A Debian package of the install: `cpack -G DEB` in the build folder makes
# tindra_<version>_<arch>.deb. Its library dependencies come from the binaries (dpkg-shlibdeps,
# from dpkg-dev); what no binary links but the program needs at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tindra)
set(CPACK_PACKAGE_VENDOR Tindra)
set(CPACK_PACKAGE_CONTACT "Tindra developers <tindra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop remote control for a DMX LED light fixture")
set(CPACK_PACKAGE_DESCRIPTION
    "Tindra keeps one connection to the network module in front of a DMX-addressable LED fixture
and sets it from the desktop: colours, white mixes, effects with a preset playlist, colour
sequences and 20 PWM channels. The package also holds tindra-sim, a stand-in for the module
and its fixture.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The App library lives in the package's own folder, found through the programs' RUNPATH.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${TINDRA_PRIVATE_LIBDIR})
# Qt loads its window-system plug-in at run time: no binary links it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Chinese and Japanese texts, and Qt's own texts in the four languages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
