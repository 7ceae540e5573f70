#include "GuardAllocations.h"
#include "QELXMLDiff.h"

namespace
{

// Makes the factory and, with makeSources, the two sources, then compares them. The
// handles are declared in creation order, so they are released in reverse: source 2,
// source 1, factory.
template <typename MakeSources>
HRESULT CompareMadeSources(QELXMLDiff& diff, MakeSources&& makeSources, QELXMLDiffOptions& options,
                           unsigned char& result)
{
    result = 0;
    return GuardAllocations(
        [&]() -> HRESULT
        {
            QELIXMLSAX2Factory_var factory;
            QELISAXInputSource_var source1;
            QELISAXInputSource_var source2;
            const HRESULT status = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
            if (QELFailed(status))
                return status;
            if (factory == nullptr)
                return E_FAIL;
            if (!makeSources(*factory, source1, source2))
                return E_FAIL;
            return diff.RunWithSources(source1, source2, options, result);
        });
}

// Makes a source that reads the file at path, named by its path.
bool MakeFileSource(QELIXMLSAX2Factory& factory, const QELUnicodeString& path, QELISAXInputSource_var& source)
{
    return QELSucceeded(factory.CreateInputSource(path, path, source)) && source != nullptr;
}

// Makes a source that reads text as UTF-16 code units, whatever its declaration says.
bool MakeBufferSource(QELIXMLSAX2Factory& factory, const QELUnicodeString& text, const char* systemId,
                      QELISAXInputSource_var& source)
{
    if (QELFailed(factory.CreateInputSourceFromBuffer(text, systemId, source)) || source == nullptr)
        return false;
    return QELSucceeded(source->SetEncoding("UTF-16"));
}

} // namespace

HRESULT QELXMLDiff::Run(const QELUnicodeString& path1, const QELUnicodeString& path2, QELXMLDiffOptions& options,
                        unsigned char& result)
{
    return CompareMadeSources(
        *this,
        [&](QELIXMLSAX2Factory& factory, QELISAXInputSource_var& source1, QELISAXInputSource_var& source2)
        { return MakeFileSource(factory, path1, source1) && MakeFileSource(factory, path2, source2); },
        options, result);
}

HRESULT QELXMLDiff::RunWithMemoryBuffers(const QELUnicodeString& text1, const QELUnicodeString& text2,
                                         QELXMLDiffOptions& options, unsigned char& result)
{
    return CompareMadeSources(
        *this,
        [&](QELIXMLSAX2Factory& factory, QELISAXInputSource_var& source1, QELISAXInputSource_var& source2) {
            return MakeBufferSource(factory, text1, "src1", source1) &&
                   MakeBufferSource(factory, text2, "src2", source2);
        },
        options, result);
}
