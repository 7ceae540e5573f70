#pragma once

#include "QELISAXLexicalHandler.h"
#include "QELMetaClass.h"

#include <atomic>
#include <cstdint>

class SAX2Handler;

// Offers QELISAXLexicalHandler on behalf of a SAX2Handler: every operation runs
// the handler's callback of the same name. It holds the handler while it lives.
class TIEQELISAXLexicalHandlerSAX2Handler : public QELISAXLexicalHandler
{
public:
    // Binds the adapter to implementation through the runtime; tieMeta is this class's meta-class.
    TIEQELISAXLexicalHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer,
                                        QELMetaClass* tieMeta, QELMetaClass* implementationMeta);
    // Unbinds the adapter, releasing the handler.
    ~TIEQELISAXLexicalHandlerSAX2Handler() override;

    // Its own interface is the adapter itself; every other one is the handler's.
    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override;
    // Counts the adapter's own references.
    std::uint32_t AddRef() override;
    // Destroys the adapter when the runtime says the last reference went.
    std::uint32_t Release() override;
    // The adapter class's meta-class.
    QELMetaClass* GetMetaObject() const override;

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

private:
    SAX2Handler* Handler() const;
    ENUMTypeOfClass Kind() const;

    QELBaseUnknown* _Implementation = nullptr;
    std::atomic<std::int32_t> _RefCount{1};
    QELBaseUnknown* _Link = nullptr;
};
