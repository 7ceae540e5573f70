/*
 * Gives the SAX callbacks bodies that ignore their arguments and report success, so that a derived
 * handler overrides just the events it needs and the parse runs on through the others.
 * ResolveEntity also clears its output, and the meta-object is made once, on first use.
 */
#include "sax/QELSAXDefaultHandler.h"

#include "runtime/QELMetaClass.h"

QELSAXDefaultHandler::QELSAXDefaultHandler() noexcept = default;
QELSAXDefaultHandler::~QELSAXDefaultHandler() = default;

// The S_OK is what keeps a parse going: Parse returns a failure when a callback fails, so an
// override should return a negative status only to stop it.
HRESULT QELSAXDefaultHandler::StartDocument() { return S_OK; }
HRESULT QELSAXDefaultHandler::EndDocument() { return S_OK; }
HRESULT QELSAXDefaultHandler::StartElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&,
                                           const QELISAXAttributes_var&)
{
    return S_OK;
}
HRESULT QELSAXDefaultHandler::EndElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&)
{
    return S_OK;
}
HRESULT QELSAXDefaultHandler::Characters(const QELUnicodeString&) { return S_OK; }
HRESULT QELSAXDefaultHandler::IgnorableWhiteSpace(const QELUnicodeString&) { return S_OK; }
HRESULT QELSAXDefaultHandler::ProcessingInstruction(const QELUnicodeString&, const QELUnicodeString&) { return S_OK; }
// The locator is not kept here. A handler that wants positions overrides this and holds the handle
// itself.
HRESULT QELSAXDefaultHandler::SetDocumentLocator(const QELISAXLocator_var&) { return S_OK; }
HRESULT QELSAXDefaultHandler::StartPrefixMapping(const QELUnicodeString&, const QELUnicodeString&) { return S_OK; }
HRESULT QELSAXDefaultHandler::EndPrefixMapping(const QELUnicodeString&) { return S_OK; }
HRESULT QELSAXDefaultHandler::SkippedEntity(const QELUnicodeString&) { return S_OK; }
HRESULT QELSAXDefaultHandler::NotationDecl(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&)
{
    return S_OK;
}
HRESULT QELSAXDefaultHandler::UnparsedEntityDecl(const QELUnicodeString&, const QELUnicodeString&,
                                                 const QELUnicodeString&, const QELUnicodeString&)
{
    return S_OK;
}
HRESULT QELSAXDefaultHandler::ResolveEntity(const QELUnicodeString&, const QELUnicodeString&,
                                            QELISAXInputSource_var& source)
{
    // The handle belongs to the caller and may still hold an earlier source, which would otherwise
    // pass for an answer.
    source = nullptr;
    return S_OK;
}
HRESULT QELSAXDefaultHandler::Error(const QELSAXParseException&) { return S_OK; }
HRESULT QELSAXDefaultHandler::FatalError(const QELSAXParseException&) { return S_OK; }
HRESULT QELSAXDefaultHandler::Warning(const QELSAXParseException&) { return S_OK; }

// A derived class that does not override this reports the meta-object of this class.
QELMetaClass* QELSAXDefaultHandler::GetMetaObject() const { return MetaObject(); }

QELMetaClass* QELSAXDefaultHandler::MetaObject()
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELSAXDefaultHandler", TypeOfClass_Implementation, QELISAXErrorHandler::MetaObject(),
                               "QELnull", "QelPlatform", static_cast<long>(sizeof(QELSAXDefaultHandler)));
    return meta;
}
