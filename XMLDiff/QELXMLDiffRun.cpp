#include "GuardAllocations.h"
#include "QELXMLDiff.h"

HRESULT QELXMLDiff::Run(const QELUnicodeString& path1, const QELUnicodeString& path2, QELXMLDiffOptions& options,
                        unsigned char& result)
{
    result = 0;
    return GuardAllocations([&]() -> HRESULT {
        // Declared in creation order, so they are released in reverse: source 2, source 1, factory.
        QELIXMLSAX2Factory_var factory;
        QELISAXInputSource_var source1;
        QELISAXInputSource_var source2;
        const HRESULT status = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
        if (QELFailed(status))
            return status;
        if (factory == nullptr)
            return E_FAIL;
        if (QELFailed(factory->CreateInputSource(path1, path1, source1)) || source1 == nullptr)
            return E_FAIL;
        if (QELFailed(factory->CreateInputSource(path2, path2, source2)) || source2 == nullptr)
            return E_FAIL;
        return RunWithSources(source1, source2, options, result);
    });
}

namespace
{

// Makes a source that reads text as UTF-16 code units, whatever its declaration says.
bool MakeBufferSource(QELIXMLSAX2Factory& factory, const QELUnicodeString& text, const char* systemId,
                      QELISAXInputSource_var& source)
{
    if (QELFailed(factory.CreateInputSourceFromBuffer(text, systemId, source)) || source == nullptr)
        return false;
    return QELSucceeded(source->SetEncoding("UTF-16"));
}

} // namespace

HRESULT QELXMLDiff::RunWithMemoryBuffers(const QELUnicodeString& text1, const QELUnicodeString& text2,
                                         QELXMLDiffOptions& options, unsigned char& result)
{
    result = 0;
    return GuardAllocations([&]() -> HRESULT {
        // Declared in creation order, so they are released in reverse: source 2, source 1, factory.
        QELIXMLSAX2Factory_var factory;
        QELISAXInputSource_var source1;
        QELISAXInputSource_var source2;
        const HRESULT status = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
        if (QELFailed(status))
            return status;
        if (factory == nullptr)
            return E_FAIL;
        if (!MakeBufferSource(*factory, text1, "src1", source1) || !MakeBufferSource(*factory, text2, "src2", source2))
            return E_FAIL;
        return RunWithSources(source1, source2, options, result);
    });
}
