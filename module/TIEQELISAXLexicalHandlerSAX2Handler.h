#pragma once

#include "SAX2HandlerTie.h"
#include "runtime/QELMetaClass.h"
#include "sax/QELISAXLexicalHandler.h"

#include <atomic>

// Offers QELISAXLexicalHandler on behalf of a SAX2Handler: every operation runs
// the handler's callback of the same name. It holds the handler while it lives.
class TIEQELISAXLexicalHandlerSAX2Handler
    : public SAX2HandlerTie<QELISAXLexicalHandler, TIEQELISAXLexicalHandlerSAX2Handler>
{
public:
    // Binds the adapter to implementation through the runtime; tieMeta is this class's meta-class.
    TIEQELISAXLexicalHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer, QELMetaClass* tieMeta,
                                        QELMetaClass* implementationMeta);
    // The interface's operations, each forwarded unchanged to the handler.

    HRESULT Comment(const QELUnicodeString& text) override;
    HRESULT EndCDATA() override;
    HRESULT EndDTD() override;
    HRESULT EndEntity(const QELUnicodeString& name) override;
    HRESULT StartCDATA() override;
    HRESULT StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                     const QELUnicodeString& systemId) override;
    HRESULT StartEntity(const QELUnicodeString& name) override;

    // The adapter class's meta-class, made on first use; null when it cannot be allocated.
    static QELMetaClass* MetaObject();
    // The runtime's class-wide shared default, replaced at every construction.
    static std::atomic<QELBaseUnknown*>& SharedDefault();
};
