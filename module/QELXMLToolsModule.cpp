#include "QELXMLToolsModule.h"

#include "handler/SAX2Handler.h"
#include "runtime/QELFillDictionary.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"

namespace
{
// Pair the recorder's class with its two handler interfaces while the library
// loads, the content handler first; the objects take the pairs away again when the
// library is unloaded.
QELFillDictionary gContentHandlerRegistration(SAX2Handler::MetaObject(), QELISAXContentHandler::MetaObject(),
                                              &CreateTIEQELISAXContentHandlerSAX2Handler, nullptr, 1);
QELFillDictionary gLexicalHandlerRegistration(SAX2Handler::MetaObject(), QELISAXLexicalHandler::MetaObject(),
                                              &CreateTIEQELISAXLexicalHandlerSAX2Handler, nullptr, 1);
} // namespace

int BRONVIK_WUX2_INTERNAL_QelXmlTools() { return 1; }
