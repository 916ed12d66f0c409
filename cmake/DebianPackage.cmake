# cpack -G DEB in the build folder makes kolven_<version>_<arch>.deb of
# everything cmake --install puts in place, under /usr, with its library
# dependencies read from the programs by dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kolven maintainers <maintainers@users.noreply.c-seed-8730d5fc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "schedule memo that lists what falls near today")
# dpkg shows the description as written: lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kolven keeps a schedule in one plain-text file of dated entries: one-off\n"
  "dates, yearly dates, monthly days, weekly weekdays and the nth weekday of\n"
  "a month. Its window lists what falls near today, in date order, with the\n"
  "weekday and the days until it, and refreshes itself when the date changes.\n"
  "The user interface is Japanese. kolven-cli prints, checks, cleans up and\n"
  "exports the same schedule from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's Japanese text needs a Japanese font; the Qt translations
# carry the Japanese of Qt's own dialogs and standard buttons; Qt's svg icon
# engine draws the window icon, which is an svg resource. They are
# recommended, not required: without them Kolven still does all it does,
# only with boxes for Japanese text, English buttons or a generic icon; and
# apt installs recommendations unless told not to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n, libqt6svg6")

include(CPack)
