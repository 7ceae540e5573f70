#pragma once

// Marks the declarations that the QelPlatform shared library exports; every
// other symbol stays hidden.
#if defined(_WIN32)
#if defined(QEL_PLATFORM_BUILDING)
#define QEL_PLATFORM_API __declspec(dllexport)
#else
#define QEL_PLATFORM_API __declspec(dllimport)
#endif
#else
#define QEL_PLATFORM_API __attribute__((visibility("default")))
#endif
