# One interface target carries the warning set; every target links it PRIVATE,
# so no flag is set globally and third-party code is never affected.
add_library(vigenere_warnings INTERFACE)
target_compile_options(vigenere_warnings INTERFACE
    -Wall
    -Wextra
    -Wpedantic
    -Wshadow            # a local hiding another name is nearly always a mistake
    -Wconversion        # byte arithmetic must say where it narrows
    -Wsign-conversion
    -Wold-style-cast
    -Wnon-virtual-dtor  # the terminal and file seams are interfaces
    -Wimplicit-fallthrough
    $<$<BOOL:${VIGENERE_WERROR}>:-Werror>)
