# The layering check on a made-up tree that breaks each rule once: it must
# fail, and name every breach, including one in a tool folder it has never
# been told of.
#
#   cmake -DCHECK=<check_layering.cmake> -DWORK_DIR=<scratch folder> -P check_layering_catches.cmake

cmake_minimum_required(VERSION 3.25)

set(tree "${WORK_DIR}/src")
file(REMOVE_RECURSE "${tree}")
file(WRITE "${tree}/app/dialogue.hpp" "#pragma once\n")
file(WRITE "${tree}/text/bytes.hpp" "#include \"cipher/table.hpp\"\n")
file(WRITE "${tree}/posix/write.cpp" "#include \"app/dialogue.hpp\"\n")
file(WRITE "${tree}/cipher/table.cpp" "#include <termios.h>\n")
file(WRITE "${tree}/vnew/main.cpp" "#include \"app/dialogue.hpp\"\n#include <poll.h>\n")
file(WRITE "${tree}/vnew/heap.cpp" "std::vector<int> cells;\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                RESULT_VARIABLE status ERROR_VARIABLE report OUTPUT_VARIABLE output)
if(status EQUAL 0)
    message(FATAL_ERROR "the layering check passed a tree that breaks it:\n${output}")
endif()
foreach(expected
        "text/bytes.hpp: #include \"cipher/table.hpp\" (text may use only: text)"
        "posix/write.cpp: #include \"app/dialogue.hpp\" (posix may use only: posix)"
        "cipher/table.cpp: #include <termios.h> (cipher never controls the terminal)"
        "vnew/main.cpp: #include \"app/dialogue.hpp\" (vnew may use only: text, cipher, posix, vnew)"
        "vnew/main.cpp: #include <poll.h> (vnew never controls the terminal)"
        "vnew/heap.cpp: std::vector<int> cells; (the program allocates nothing on the heap)")
    string(FIND "${report}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the layering check did not name: ${expected}\nit said:\n${report}")
    endif()
endforeach()
message(STATUS "layering check: every breach of the made-up tree named")
