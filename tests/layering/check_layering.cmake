# Keeps the modules in their layers: text depends on nothing of the program,
# posix (the system calls both programs share) on nothing either, cipher only
# on text, and none of them reaches the terminal. Every other folder but app
# is a tool (vtabla, and any tool added later, found by the glob below): it
# stands on text, cipher and posix, never on the program's dialogue in app.
# The program's own code allocates nothing on the heap; so do the tools, but
# those named in allocating_tools.
#
#   cmake -DSOURCE_DIR=<repository>/src -P check_layering.cmake

cmake_minimum_required(VERSION 3.25)

# One line per breach; not a CMake list, since a line of code may hold a ';'.
set(failures "")

# `terminal_headers`: the headers of terminal control the module may not use.
set(all_terminal_headers "termios|poll|pty|sys/ioctl|sys/select")
# A tool may ask the terminal's width (an ioctl) for its charts, and no more.
set(tool_terminal_headers "termios|poll|pty|sys/select")

function(check_includes module allowed terminal_headers)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${module}/*.hpp" "${SOURCE_DIR}/${module}/*.cpp")
    string(REPLACE ";" ", " shown "${allowed}")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(line MATCHES "\"([a-z_]+)/" AND NOT CMAKE_MATCH_1 IN_LIST allowed)
                string(APPEND failures "${source}: ${line} (${module} may use only: ${shown})\n")
            endif()
            if(line MATCHES "<(${terminal_headers})\\.h>")
                string(APPEND failures "${source}: ${line} (${module} never controls the terminal)\n")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(layers text posix cipher app)
check_includes(text "text" "${all_terminal_headers}")
check_includes(posix "posix" "${all_terminal_headers}")
check_includes(cipher "text;cipher" "${all_terminal_headers}")

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(tools "")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/${folder}" AND NOT folder IN_LIST layers)
        list(APPEND tools "${folder}")
        check_includes(${folder} "text;cipher;posix;${folder}" "${tool_terminal_headers}")
    endif()
endforeach()

# Whole texts of any length: these tools keep what they need on the heap.
set(allocating_tools vfejt)

file(GLOB_RECURSE program_sources "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS program_sources)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
    string(REGEX REPLACE "/.*$" "" folder "${relative}")
    if(folder IN_LIST allocating_tools)
        continue()
    endif()
    file(STRINGS "${source}" lines)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "//.*$" "" code "${line}")
        if(code MATCHES "(std::(vector|string|map|unordered_map|deque|list|function|unique_ptr|shared_ptr|make_unique|make_shared)[^_a-z])|(malloc|calloc|realloc)[ \t]*\\(|(^|[^_a-zA-Z])new[ \t]+[A-Za-z_]")
            string(APPEND failures "${source}: ${line} (the program allocates nothing on the heap)\n")
        endif()
    endforeach()
endforeach()

if(failures)
    # Unwrapped, so that a breach can be found by its file.
    message(NOTICE "${failures}")
    message(FATAL_ERROR "layering: the breaches above")
endif()
string(REPLACE ";" ", " tools "${tools}")
message(STATUS "layering: text, posix, cipher and the tools (${tools}) stay in their layers; no heap allocation in the program")
