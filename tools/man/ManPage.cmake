# qelxmldiff.1: generated from the built tool's --help and the template beside this file, and
# installed in share/man/man1.
set(QEL_MAN_PAGE "${CMAKE_CURRENT_BINARY_DIR}/qelxmldiff.1")
add_custom_command(
    OUTPUT "${QEL_MAN_PAGE}"
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/generate_man_page.sh"
        "$<TARGET_FILE:qelxmldiff>" "${CMAKE_CURRENT_LIST_DIR}/qelxmldiff.1.in" "${QEL_MAN_PAGE}"
        "${PROJECT_VERSION}"
    DEPENDS qelxmldiff
        "${CMAKE_CURRENT_LIST_DIR}/generate_man_page.sh"
        "${CMAKE_CURRENT_LIST_DIR}/qelxmldiff.1.in"
    COMMENT "Generating the qelxmldiff manual page from --help"
    VERBATIM)
add_custom_target(qelxmldiff_man_page ALL DEPENDS "${QEL_MAN_PAGE}")
set_target_properties(qelxmldiff_man_page PROPERTIES QEL_MAN_PAGE "${QEL_MAN_PAGE}")
install(FILES "${QEL_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
