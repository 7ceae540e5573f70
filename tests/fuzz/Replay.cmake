# Replays every fuzz target over its committed corpus, in every build, as a
# test: the same target source with a small main instead of libFuzzer.
# Included from tests/CMakeLists.txt.

set(QEL_FUZZ_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# qel_add_fuzz_replay(TARGET LIBS lib...): replay_TARGET over corpus/TARGET.
function(qel_add_fuzz_replay target)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(replay_${target}
        "${QEL_FUZZ_SOURCE_DIR}/${target}.cpp"
        "${QEL_FUZZ_SOURCE_DIR}/FuzzSupport.cpp"
        "${QEL_FUZZ_SOURCE_DIR}/ReplayMain.cpp")
    target_link_libraries(replay_${target} PRIVATE ${ARG_LIBS})
    target_include_directories(replay_${target} PRIVATE "${QEL_FUZZ_SOURCE_DIR}/..")
    qel_apply_compiler_options(replay_${target})
    add_test(NAME replay_${target} COMMAND replay_${target} "${QEL_FUZZ_SOURCE_DIR}/corpus/${target}")
endfunction()

# Internal: the comparison paths are held against each other.
qel_add_fuzz_replay(fuzz_compare LIBS QelXmlToolsCore)
qel_add_fuzz_replay(fuzz_reader LIBS QelPlatform)
qel_add_fuzz_replay(fuzz_patch LIBS QelXmlToolsCore)
qel_add_fuzz_replay(fuzz_merge LIBS QelXmlToolsCore)
