# Warnings, optimisation and sanitizers shared by every target of the project.

# -O2 rather than -O3: the hot paths are short calls and small loops, where -O3's
# unrolling and vectorising only enlarge the code that shares the instruction cache
# with the parser.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")

if(QEL_SANITIZE AND QEL_TSAN)
    message(FATAL_ERROR "QEL_SANITIZE and QEL_TSAN exclude each other: build them in separate folders")
endif()
if(QEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QEL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

function(qel_apply_compiler_options target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
        if(QEL_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
        # Calls inside a shared library go straight to its own functions, which may
        # then be inlined, and calls into other libraries skip the PLT.
        target_compile_options(${target} PRIVATE -fno-semantic-interposition -fno-plt)
        if(QEL_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
endfunction()
