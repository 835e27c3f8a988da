# The documents every install carries, and the Debian package that `cpack -G
# DEB` (or `cmake --workflow --preset package`) makes of the install:
# vigenere_VERSION_ARCH.deb.
include(GNUInstallDirs)

# Debian's changelog, compressed as the man pages are (cmake/ManPages.cmake).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog
               @ONLY)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/packaging/changelog -c
            > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(vigenere_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NOTICE
              ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vigenere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT
    "Seed 0675658a maintainers <maintainers@users.noreply.c-seed-0675658a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-line cipher by a table of substitutions, with a Hungarian dialogue")
set(CPACK_PACKAGE_DESCRIPTION
    "The program vigenere asks, in Hungarian, for a line of text and a key on
the terminal and shows the text encoded by the 26 x 26 table it reads from
vtabla.dat in the current directory; with the tabula recta, installed in
/usr/share/vigenere, that is the classical Vigenere cipher. The tool vtabla
makes, checks, shows and inverts such table files, and vfejt encodes,
decodes and analyses whole texts and finds the key of a ciphertext.")
# vfejt crack tries these word lists as keys where they are installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hunspell-hu, wamerican | wordlist")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The package installs under /usr; the man page and the programs learn the
# prefix from the install, not from the build.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
