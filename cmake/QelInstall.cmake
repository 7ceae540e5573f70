# Installs the libraries, their public headers and the tool, with a CMake package
# (find_package(QelXmlTools) -> QelXmlTools::QelXmlTools) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS QelPlatform QelXmlTools
    EXPORT QelXmlToolsTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/QelXmlTools)
