#pragma once

// Marks the declarations that the QelXmlTools shared library exports; every
// other symbol stays hidden.
#if defined(_WIN32)
#if defined(QEL_XMLTOOLS_BUILDING)
#define QEL_XMLTOOLS_API __declspec(dllexport)
#else
#define QEL_XMLTOOLS_API __declspec(dllimport)
#endif
#else
#define QEL_XMLTOOLS_API __attribute__((visibility("default")))
#endif
