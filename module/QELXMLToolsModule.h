#pragma once

#include "QELXMLToolsExport.h"
#include "runtime/QELBaseUnknown.h"

// The module's exports, under plain C names.
extern "C"
{
    // Makes a content-handler adapter bound to a SAX2Handler; null when it cannot be made.
    QEL_XMLTOOLS_API QELBaseUnknown* CreateTIEQELISAXContentHandlerSAX2Handler(QELBaseUnknown* implementation,
                                                                               QELBaseUnknown* outer);
    // Makes a lexical-handler adapter bound to a SAX2Handler; null when it cannot be made.
    QEL_XMLTOOLS_API QELBaseUnknown* CreateTIEQELISAXLexicalHandlerSAX2Handler(QELBaseUnknown* implementation,
                                                                               QELBaseUnknown* outer);
    // Marks the library as a module of the component runtime; always 1.
    QEL_XMLTOOLS_API int BRONVIK_WUX2_INTERNAL_QelXmlTools();
}
