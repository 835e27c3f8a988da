# Keeps the modules in their layers: text depends on nothing of the program,
# cipher only on text, and neither reaches the terminal. The program's own
# code (src/) allocates nothing on the heap.
#
#   cmake -DSOURCE_DIR=<repository>/src -P check_layering.cmake

cmake_minimum_required(VERSION 3.25)

set(failures "")

function(check_includes module allowed)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${module}/*.hpp" "${SOURCE_DIR}/${module}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(line MATCHES "\"([a-z_]+)/" AND NOT CMAKE_MATCH_1 IN_LIST allowed)
                list(APPEND failures "${source}: ${line} (${module} may use only: ${allowed})")
            endif()
            if(line MATCHES "<(termios|poll|pty|sys/ioctl|sys/select)\\.h>")
                list(APPEND failures "${source}: ${line} (${module} never touches the terminal)")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_includes(text "text")
check_includes(cipher "text;cipher")

file(GLOB_RECURSE program_sources "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS program_sources)
    file(STRINGS "${source}" lines)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "//.*$" "" code "${line}")
        if(code MATCHES "(std::(vector|string|map|unordered_map|deque|list|function|unique_ptr|shared_ptr|make_unique|make_shared)[^_a-z])|(malloc|calloc|realloc)[ \t]*\\(|(^|[^_a-zA-Z])new[ \t]+[A-Za-z_]")
            list(APPEND failures "${source}: ${line} (the program allocates nothing on the heap)")
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n" report)
    message(FATAL_ERROR "layering:\n${report}")
endif()
message(STATUS "layering: text and cipher stay in their layers; no heap allocation in src/")
