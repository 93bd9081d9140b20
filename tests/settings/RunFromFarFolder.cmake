# Runs a copy of a test program from a folder whose path is long (longer than Windows' MAX_PATH)
# and written in scripts outside any one ANSI code page, with only its ExecutablePath tests: the
# program must find its own file there.
# Usage: cmake -DPROGRAM=... -DWORK=... [-DEMULATOR=a|b|...] -P RunFromFarFolder.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
# 45 bytes in UTF-8, 25 characters in UTF-16, and no trailing space or dot, which Windows would drop.
string(REPEAT "Γεννήτρια-密码-Генератор-" 5 name)
set(folder "${WORK}/${name}/${name}")
get_filename_component(program_name "${PROGRAM}" NAME)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${folder}")
file(COPY "${PROGRAM}" DESTINATION "${folder}")
execute_process(COMMAND ${emulator} "${folder}/${program_name}" --gtest_filter=ExecutablePath.*
                RESULT_VARIABLE result)
file(REMOVE_RECURSE "${WORK}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program_name} failed in ${folder}: ${result}")
endif()
