#include "QELXMLToolsModule.h"

#include "handler/SAX2Handler.h"
#include "runtime/QELFillDictionary.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"

#include <new>

namespace
{
// A meta-class while the library loads, where an exception would end the process: null when
// memory runs out (the registration is then not made, and reader set-up fails as out of memory).
template <QELMetaClass* (*Meta)()>
QELMetaClass* MetaWhileLoading() noexcept
{
    try
    {
        return Meta();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Pair the recorder's class with its two handler interfaces while the library
// loads, the content handler first; the objects take the pairs away again when the
// library is unloaded.
QELFillDictionary gContentHandlerRegistration(MetaWhileLoading<&SAX2Handler::MetaObject>(),
                                              MetaWhileLoading<&QELISAXContentHandler::MetaObject>(),
                                              &CreateTIEQELISAXContentHandlerSAX2Handler, nullptr, 1);
QELFillDictionary gLexicalHandlerRegistration(MetaWhileLoading<&SAX2Handler::MetaObject>(),
                                              MetaWhileLoading<&QELISAXLexicalHandler::MetaObject>(),
                                              &CreateTIEQELISAXLexicalHandlerSAX2Handler, nullptr, 1);
} // namespace

int BRONVIK_WUX2_INTERNAL_QelXmlTools() { return 1; }
