#pragma once

#include "QELPlatformExport.h"
#include "sax/QELISAXInputSource.h"
#include "string/QELUnicodeString.h"

#include <cstddef>

// Fills source with a new source over size bytes at bytes, which it does not copy: they must
// stay alive and unchanged while the source is used. The encoding comes from the bytes' byte
// order mark or declaration, as for a file. The source can be parsed any number of times.
QEL_PLATFORM_API HRESULT QELCreateByteBufferInputSource(const char* bytes, std::size_t size,
                                                        const QELUnicodeString& systemId,
                                                        QELISAXInputSource_var& source);
