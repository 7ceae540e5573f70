# Installs the libraries, their public headers and the tool, with a CMake package
# (find_package(QelXmlTools) -> QelXmlTools::QelXmlTools) and a pkg-config file.
include(CMakePackageConfigHelpers)

set(QEL_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/QelXmlTools")
set(QEL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/QelXmlTools")

# The installed library finds libQelPlatform beside itself.
set_target_properties(QelXmlTools PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS QelPlatform QelXmlTools
    EXPORT QelXmlToolsTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The public headers, in one flat folder since they include each other by file name; the
# folder's parent is on the include path too, for <QelXmlTools/Compare.h>.
# The reader's implementation headers and internal helpers (QELUtf.h,
# QELComponentAllocator.h, the hot path's QELShortRuns.h, ...) stay out.
set(QEL_PUBLIC_HEADERS
    include/QelXmlTools/Compare.h
    include/QelXmlTools/Edits.h
    include/QelXmlTools/Merge.h
    include/QelXmlTools/Golden.h
    include/QelXmlTools/gtest.h
    XMLDiff/QELXMLDiff.h
    XMLDiff/QELXMLDiffOptions.h
    XMLDiff/QELXMLToolsExport.h
    platform/QELPlatformExport.h
    platform/runtime/QELBaseUnknown.h
    platform/runtime/QELCollec.h
    platform/runtime/QELErrors.h
    platform/runtime/QELFillDictionary.h
    platform/runtime/QELGuid.h
    platform/runtime/QELMetaClass.h
    platform/runtime/QELRawCollPV.h
    platform/runtime/QELStatus.h
    platform/runtime/QELTie.h
    platform/runtime/QELVar.h
    platform/string/QELListValQELUnicodeString.h
    platform/string/QELUnicodeString.h
    platform/sax/QELISAXAttributes.h
    platform/sax/QELISAXContentHandler.h
    platform/sax/QELISAXErrorHandler.h
    platform/sax/QELISAXInputSource.h
    platform/sax/QELISAXLexicalHandler.h
    platform/sax/QELISAXLocator.h
    platform/sax/QELISAXSteppedReader.h
    platform/sax/QELISAXXMLReader.h
    platform/sax/QELIXMLSAX2Factory.h
    platform/sax/QELSAXDefaultHandler.h
    platform/sax/QELSAXParseException.h
    platform/sax/QELSAXXMLReaderOptions.h
)
list(TRANSFORM QEL_PUBLIC_HEADERS PREPEND "${PROJECT_SOURCE_DIR}/")
install(FILES ${QEL_PUBLIC_HEADERS} DESTINATION ${QEL_INSTALL_INCLUDEDIR})

# The same folder in the build tree, so that a project building this one inside its own
# (add_subdirectory, FetchContent) includes <QelXmlTools/QELXMLDiff.h> as callers of the package do.
foreach(header IN LISTS QEL_PUBLIC_HEADERS)
    get_filename_component(header_name "${header}" NAME)
    configure_file("${header}" "${PROJECT_BINARY_DIR}/include/QelXmlTools/${header_name}" COPYONLY)
endforeach()
target_include_directories(QelXmlTools PUBLIC "$<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>")

install(EXPORT QelXmlToolsTargets
    NAMESPACE QelXmlTools::
    FILE QelXmlToolsTargets.cmake
    DESTINATION ${QEL_INSTALL_CMAKEDIR})

configure_package_config_file(
    "${CMAKE_CURRENT_LIST_DIR}/QelXmlToolsConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/QelXmlToolsConfig.cmake"
    INSTALL_DESTINATION ${QEL_INSTALL_CMAKEDIR})
# While the major version is 0, a new minor version may break callers.
write_basic_package_version_file(
    "${PROJECT_BINARY_DIR}/QelXmlToolsConfigVersion.cmake"
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMinorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/QelXmlToolsConfig.cmake"
    "${PROJECT_BINARY_DIR}/QelXmlToolsConfigVersion.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/FindRE2.cmake"
    DESTINATION ${QEL_INSTALL_CMAKEDIR})

# pkg-config: prefix is found from the .pc file's own folder, so `cmake --install --prefix`
# and moving the installed tree both keep it right.
file(RELATIVE_PATH QEL_PC_UP "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" QEL_PC_UP "${QEL_PC_UP}")
set(QEL_PC_PREFIX "\${pcfiledir}/${QEL_PC_UP}")
set(QEL_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
set(QEL_PC_INCLUDEDIR "\${prefix}/${QEL_INSTALL_INCLUDEDIR}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(QEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(QEL_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(QEL_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}/QelXmlTools")
endif()
# Linked statically, a program needs libexpat and RE2 as well (pkg-config --static --libs).
if(QEL_BUILD_SHARED)
    set(QEL_PC_LIBS_PRIVATE "")
else()
    set(QEL_PC_LIBS_PRIVATE "-lexpat -lre2 -pthread")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/qelxmltools.pc.in" "${PROJECT_BINARY_DIR}/qelxmltools.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/qelxmltools.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
