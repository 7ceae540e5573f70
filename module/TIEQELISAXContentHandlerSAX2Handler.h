#pragma once

#include "QELISAXContentHandler.h"
#include "QELMetaClass.h"

#include <atomic>
#include <cstdint>

class SAX2Handler;

// Offers QELISAXContentHandler on behalf of a SAX2Handler: every operation runs
// the handler's callback of the same name. It holds the handler while it lives.
class TIEQELISAXContentHandlerSAX2Handler : public QELISAXContentHandler
{
public:
    // Binds the adapter to implementation through the runtime; tieMeta is this class's meta-class.
    TIEQELISAXContentHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer,
                                        QELMetaClass* tieMeta, QELMetaClass* implementationMeta);
    // Unbinds the adapter, releasing the handler.
    ~TIEQELISAXContentHandlerSAX2Handler() override;

    // Its own interface is the adapter itself; every other one is the handler's.
    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override;
    // Counts the adapter's own references.
    std::uint32_t AddRef() override;
    // Destroys the adapter when the runtime says the last reference went.
    std::uint32_t Release() override;
    // The adapter class's meta-class.
    QELMetaClass* GetMetaObject() const override;

    // The interface's operations, each forwarded unchanged to the handler.

    HRESULT StartDocument() override;
    HRESULT EndDocument() override;
    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                         const QELUnicodeString& qName, const QELISAXAttributes_var& attributes) override;
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override;
    HRESULT Characters(const QELUnicodeString& text) override;
    HRESULT IgnorableWhiteSpace(const QELUnicodeString& text) override;
    HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data) override;
    HRESULT SetDocumentLocator(const QELISAXLocator_var& locator) override;
    HRESULT StartPrefixMapping(const QELUnicodeString& prefix, const QELUnicodeString& uri) override;
    HRESULT EndPrefixMapping(const QELUnicodeString& prefix) override;
    HRESULT SkippedEntity(const QELUnicodeString& name) override;

    // The adapter class's meta-class, made on first use; null when it cannot be allocated.
    static QELMetaClass* MetaObject();

private:
    SAX2Handler* Handler() const;
    ENUMTypeOfClass Kind() const;

    QELBaseUnknown* _Implementation = nullptr;
    std::atomic<std::int32_t> _RefCount{1};
    QELBaseUnknown* _Link = nullptr;
};
