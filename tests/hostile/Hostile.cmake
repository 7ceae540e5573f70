# Broken and hostile input: the tool run as a process against bad documents and
# file-system faults, and the library against bad strings and failing sources.
# Included from tests/CMakeLists.txt.

find_package(Threads REQUIRED)
# The watchdog that turns a hung tool into a failed test instead of a stuck run.
find_program(QEL_TIMEOUT_PROGRAM timeout)

if(TARGET qelxmldiff AND QEL_TIMEOUT_PROGRAM)
    qel_add_test(test_bad_input hostile/test_bad_input.cpp LIBS Threads::Threads)
    target_compile_definitions(test_bad_input PRIVATE
        QELXMLDIFF_PATH="$<TARGET_FILE:qelxmldiff>"
        QEL_TIMEOUT_PROGRAM="${QEL_TIMEOUT_PROGRAM}")
    add_dependencies(test_bad_input qelxmldiff)
elseif(TARGET qelxmldiff)
    message(WARNING "timeout(1) not found: test_bad_input is not built")
endif()

qel_add_test(test_hostile_library hostile/test_hostile_library.cpp LIBS QelXmlTools)
