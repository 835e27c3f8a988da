# Every C++ file of the repository is as clang-format leaves it, with the
# repository's .clang-format. Pinned to one version: another one lays out
# some constructs differently.
#
#   cmake -DCLANG_FORMAT=<clang-format-14> -DREPOSITORY=<repository> -P check_format.cmake

cmake_minimum_required(VERSION 3.25)

set(sources "")
foreach(folder src tests bench fuzz)
    file(GLOB_RECURSE found "${REPOSITORY}/${folder}/*.cpp" "${REPOSITORY}/${folder}/*.hpp")
    list(APPEND sources ${found})
endforeach()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${sources}
                WORKING_DIRECTORY "${REPOSITORY}"
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(NOTICE "${report}")
    message(FATAL_ERROR "format: the files above differ from clang-format; run clang-format -i on them")
endif()
list(LENGTH sources count)
message(STATUS "format: ${count} files as clang-format leaves them")
