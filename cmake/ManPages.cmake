# Man pages are completed at install time, since they name where the table is
# installed and `cmake --install --prefix DIR` may choose another prefix than
# the build did; then they are compressed as Debian wants them, with no name or
# time stamp in the gzip header, so that the same source gives the same bytes.
# Each install completes its pages in a folder of its own: installs to two
# prefixes at once (the tests do that) must not take each other's pages.
include(GNUInstallDirs)
find_program(GZIP_PROGRAM gzip REQUIRED)

# vigenere_install_man_page(SOURCE NAME): man/SOURCE, with @PROJECT_VERSION@
# and @VIGENERE_SHARE_DIR@ filled in, installed as man1/NAME.gz.
function(vigenere_install_man_page source name)
    install(CODE "
        set(PROJECT_VERSION \"${PROJECT_VERSION}\")
        set(VIGENERE_SHARE_DIR \"${CMAKE_INSTALL_DATADIR}/vigenere\")
        cmake_path(ABSOLUTE_PATH VIGENERE_SHARE_DIR BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\")
        set(man_dir \"${CMAKE_INSTALL_MANDIR}/man1\")
        cmake_path(ABSOLUTE_PATH man_dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\")
        string(RANDOM LENGTH 16 run)
        set(work \"${PROJECT_BINARY_DIR}/man/install-\${run}\")
        configure_file(\"${PROJECT_SOURCE_DIR}/man/${source}\" \"\${work}/${name}\" @ONLY)
        execute_process(COMMAND \"${GZIP_PROGRAM}\" -9nc \"\${work}/${name}\"
                        OUTPUT_FILE \"\${work}/${name}.gz\" COMMAND_ERROR_IS_FATAL ANY)
        file(INSTALL DESTINATION \"\${man_dir}\" TYPE FILE FILES \"\${work}/${name}.gz\")
        file(REMOVE_RECURSE \"\${work}\")
    ")
endfunction()
