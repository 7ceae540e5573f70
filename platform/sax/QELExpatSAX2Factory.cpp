/*
 * Hands out the parts of a libexpat-based SAX2 parse: input sources over a file or over text in
 * memory, and the readers that consume them. Each of these requests goes straight to the static
 * Create of the class concerned, whose status comes back unchanged.
 */
#include "sax/QELExpatSAX2Factory.h"

#include "runtime/QELMetaClass.h"
#include "sax/QELBufferInputSource.h"
#include "sax/QELExpatSAXReader.h"
#include "sax/QELFileInputSource.h"

HRESULT QELExpatSAX2Factory::Create(QELIXMLSAX2Factory_var& factory)
{
    // Cleared first, so that a caller that overlooks a failure finds null and not an older
    // factory.
    factory = nullptr;
    QELExpatSAX2Factory* created = new QELExpatSAX2Factory();
    if (created == nullptr)
        return E_OUTOFMEMORY;
    factory = QELIXMLSAX2Factory_var::Adopt(created);
    return S_OK;
}

HRESULT QELExpatSAX2Factory::CreateInputSource(const QELUnicodeString& path, const QELUnicodeString& systemId,
                                               QELISAXInputSource_var& source)
{
    return QELFileInputSource::Create(path, systemId, source);
}

HRESULT QELExpatSAX2Factory::CreateInputSourceFromBuffer(const QELUnicodeString& text, const QELUnicodeString& systemId,
                                                         QELISAXInputSource_var& source)
{
    return QELBufferInputSource::Create(text, systemId, source);
}

HRESULT QELExpatSAX2Factory::CreateReader(QELISAXXMLReader_var& reader) { return QELExpatSAXReader::Create(reader); }

QELMetaClass* QELExpatSAX2Factory::GetMetaObject() const
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELExpatSAX2Factory", TypeOfClass_Implementation, QELIXMLSAX2Factory::MetaObject(),
                               "QELnull", "QelPlatform", static_cast<long>(sizeof(QELExpatSAX2Factory)));
    return meta;
}
