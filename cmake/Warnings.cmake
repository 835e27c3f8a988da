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

# Options of the project's own code (not of the tests). No run-time type
# information: nothing asks for it, and without it the program needs no symbol
# of the C++ runtime library, so that library is not even loaded at start-up.
# (The sanitizer presets leave out UBSan's vptr check, the one check that
# needs that information.) No exceptions: nothing throws, and without them a
# destructor on the way out of a call needs no unwinding code, which would
# bring in the runtime's personality routine and the unwinder (libstdc++ and
# libgcc_s) for that alone. The unwind tables stay (-funwind-tables, the
# default on x86-64, said here because the tests rely on it): the loader's
# tests and fuzzer leave a load by throwing from the failure stop they hand
# in, through frames that hold nothing to destroy.
add_library(vigenere_program_options INTERFACE)
target_compile_options(vigenere_program_options INTERFACE -fno-rtti -fno-exceptions -funwind-tables)
