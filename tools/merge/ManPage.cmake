# qelxmlmerge.1: generated from the built tool's --help as qelxmldiff's page is, and installed beside it.
set(QEL_MERGE_MAN_PAGE "${CMAKE_CURRENT_BINARY_DIR}/qelxmlmerge.1")
add_custom_command(
    OUTPUT "${QEL_MERGE_MAN_PAGE}"
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/../man/generate_man_page.sh"
        "$<TARGET_FILE:qelxmlmerge>" "${CMAKE_CURRENT_LIST_DIR}/qelxmlmerge.1.in" "${QEL_MERGE_MAN_PAGE}"
        "${PROJECT_VERSION}"
    DEPENDS qelxmlmerge
        "${CMAKE_CURRENT_LIST_DIR}/../man/generate_man_page.sh"
        "${CMAKE_CURRENT_LIST_DIR}/qelxmlmerge.1.in"
    COMMENT "Generating the qelxmlmerge manual page from --help"
    VERBATIM)
add_custom_target(qelxmlmerge_man_page ALL DEPENDS "${QEL_MERGE_MAN_PAGE}")
set_target_properties(qelxmlmerge_man_page PROPERTIES QEL_MAN_PAGE "${QEL_MERGE_MAN_PAGE}")
install(FILES "${QEL_MERGE_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
