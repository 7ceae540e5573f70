#pragma once

#include "sax/QELIXMLSAX2Factory.h"

// The factory of the libexpat reader (CLSID_XML4C_SAX): file and buffer sources, readers.
class QELExpatSAX2Factory : public QELIXMLSAX2Factory
{
public:
    // Fills factory with a new factory; the creator registered for CLSID_XML4C_SAX.
    static HRESULT Create(QELIXMLSAX2Factory_var& factory);

    // A QELFileInputSource on path.
    HRESULT CreateInputSource(const QELUnicodeString& path, const QELUnicodeString& systemId,
                              QELISAXInputSource_var& source) override;
    // A QELBufferInputSource over text.
    HRESULT CreateInputSourceFromBuffer(const QELUnicodeString& text, const QELUnicodeString& systemId,
                                        QELISAXInputSource_var& source) override;
    // A new QELExpatSAXReader.
    HRESULT CreateReader(QELISAXXMLReader_var& reader) override;
    // The meta-class of QELExpatSAX2Factory.
    QELMetaClass* GetMetaObject() const override;

private:
    QELExpatSAX2Factory() noexcept = default;
};
