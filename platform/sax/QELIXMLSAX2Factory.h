#pragma once

#include "QELBaseUnknown.h"
#include "QELISAXInputSource.h"
#include "QELISAXXMLReader.h"
#include "QELUnicodeString.h"
#include "QELVar.h"

// Identifies QELIXMLSAX2Factory.
extern QEL_PLATFORM_API const IID IID_QELIXMLSAX2Factory;
// Identifies the reader implementation built on libexpat.
extern QEL_PLATFORM_API const CLSID CLSID_XML4C_SAX;

// Makes input sources and readers of one reader implementation.
class QEL_PLATFORM_API QELIXMLSAX2Factory : public QELBaseUnknown
{
public:
    // A source that reads the file at path (opened when a parse starts), with the given system id.
    virtual HRESULT CreateInputSource(const QELUnicodeString& path, const QELUnicodeString& systemId,
                                      QELISAXInputSource_var& source) = 0;
    // A source that reads the string's code units (set its encoding to "UTF-16"), with a copy of systemId.
    virtual HRESULT CreateInputSourceFromBuffer(const QELUnicodeString& text, const QELUnicodeString& systemId,
                                                QELISAXInputSource_var& source) = 0;
    // A new reader with no handler set.
    virtual HRESULT CreateReader(QELISAXXMLReader_var& reader) = 0;

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELIXMLSAX2Factory, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELIXMLSAX2Factory; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELIXMLSAX2Factory"; }
};

// A counted handle on a factory.
using QELIXMLSAX2Factory_var = QELVar<QELIXMLSAX2Factory>;

// Fills factory with a new factory of the implementation clsid; REGDB_E_CLASSNOTREG for an unknown id.
QEL_PLATFORM_API HRESULT CreateQELIXMLSAX2Factory(QELIXMLSAX2Factory_var& factory, const CLSID& clsid);

// Makes a factory of one implementation.
using QELSAX2FactoryCreator = HRESULT (*)(QELIXMLSAX2Factory_var& factory);

// Registers the creator of the implementation clsid, replacing any earlier one (null removes it);
// returns the creator it replaced. CLSID_XML4C_SAX is registered from the start.
QEL_PLATFORM_API QELSAX2FactoryCreator QELRegisterSAX2Factory(const CLSID& clsid, QELSAX2FactoryCreator creator);
