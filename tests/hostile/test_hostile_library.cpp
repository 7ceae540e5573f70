// The library against input it cannot compare: strings holding unpaired
// surrogates or NUL units, input sources that fail part-way or throw, and sources
// shared by calls on several threads. Every such call returns a failure status
// with result 1, prints nothing, and leaves no component alive.
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "runtime/QELBaseUnknown.h"
#include "runtime/QELStatus.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "string/QELUnicodeString.h"
#include "support/CapturedStdout.h"
#include "support/TestOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// The status a failing source returns, so the test can tell it passed through.
constexpr HRESULT kSourceFailure = QELFailure(0x8004FA13u);

// Components alive that the counting allocator handed out.
std::atomic<long> gLiveComponents{0};

void* CountingAllocate(std::size_t size)
{
    void* storage = std::malloc(size);
    if (storage != nullptr)
        ++gLiveComponents;
    return storage;
}

void CountingFree(void* storage)
{
    if (storage != nullptr)
        --gLiveComponents;
    std::free(storage);
}

void WarmUpOnce();

// Counts the components made during one test; each test must end with none left.
class CountedComponents
{
public:
    CountedComponents()
    {
        WarmUpOnce();
        gLiveComponents = 0;
        QELSetComponentAllocator(CountingAllocate, CountingFree);
    }
    ~CountedComponents() { QELSetComponentAllocator(nullptr, nullptr); }
    CountedComponents(const CountedComponents&) = delete;
    CountedComponents& operator=(const CountedComponents&) = delete;
    long Live() const { return gLiveComponents; }
};

QELUnicodeString Units(const std::u16string& units) { return QELUnicodeString(units.data(), units.size()); }

// Makes what the library and its platform create on first use and keep for the life of
// the process, so that the counting sees only what a call leaves behind.
void WarmUpOnce()
{
    static const bool warm = []
    {
        QELXMLDiffOptions options = NoOptions();
        unsigned char result = 0;
        CapturedStdout output;
        QELXMLDiff().RunWithMemoryBuffers("<r a='1'><!--c--><![CDATA[x]]><?p d?></r>", "<r a='2'/>", options, result);
        QELXMLDiff().RunWithMemoryBuffers("<r>", "<r/>", options, result);
        return output.Text().empty();
    }();
    (void)warm;
}

struct BrokenString
{
    const char* name;
    std::u16string text;
};

// Names the case in gtest's messages.
void PrintTo(const BrokenString& test, std::ostream* stream) { *stream << test.name; }

class BrokenStrings : public ::testing::TestWithParam<BrokenString>
{
};

// A string the reader must refuse, as document 1 and as document 2.
TEST_P(BrokenStrings, FailWithResultOneAndPrintNothing)
{
    const QELUnicodeString broken = Units(GetParam().text);
    const QELUnicodeString good("<r>x</r>");
    for (bool brokenFirst : {true, false})
    {
        SCOPED_TRACE(brokenFirst ? "as document 1" : "as document 2");
        CountedComponents components;
        QELXMLDiffOptions options = NoOptions();
        unsigned char result = 0;
        CapturedStdout output;
        QELXMLDiff diff;
        const HRESULT status = brokenFirst ? diff.RunWithMemoryBuffers(broken, good, options, result)
                                           : diff.RunWithMemoryBuffers(good, broken, options, result);
        EXPECT_EQ(output.Text(), "");
        EXPECT_TRUE(QELFailed(status)) << "status " << status;
        EXPECT_EQ(result, 1);
        EXPECT_EQ(components.Live(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Strings, BrokenStrings,
                         ::testing::Values(BrokenString{"HighSurrogateBeforeTag", u"<r>\xD800</r>"},
                                           BrokenString{"HighSurrogateBeforeText", u"<r>\xD800x</r>"},
                                           BrokenString{"TwoHighSurrogates", u"<r>\xD800\xD800</r>"},
                                           BrokenString{"LowSurrogateAlone", u"<r>\xDC00</r>"},
                                           BrokenString{"SurrogatesReversed", u"<r>\xDC00\xD800</r>"},
                                           BrokenString{"HighSurrogateAtTheEnd", u"<r/>\xD800"},
                                           BrokenString{"HighSurrogateInAttribute", u"<r a='\xD800z'/>"},
                                           BrokenString{"HighSurrogateInName", u"<r\xD800z/>"},
                                           BrokenString{"NulInText", std::u16string(u"<r>a") + u'\0' + u"b</r>"},
                                           BrokenString{"NulFirst", std::u16string(1, u'\0') + u"<r/>"},
                                           BrokenString{"NulAfterRoot", std::u16string(u"<r/>") + u'\0'},
                                           BrokenString{"NulInName", std::u16string(u"<r") + u'\0' + u"/>"},
                                           BrokenString{"OnlyNul", std::u16string(1, u'\0')}),
                         [](const ::testing::TestParamInfo<BrokenString>& param)
                         { return std::string(param.param.name); });

// A paired surrogate is an ordinary character: the same strings without the fault compare.
TEST(WellFormedStrings, PairedSurrogatesCompare)
{
    CountedComponents components;
    QELXMLDiffOptions options = NoOptions();
    unsigned char result = 0;
    CapturedStdout output;
    QELXMLDiff diff;
    const HRESULT status = diff.RunWithMemoryBuffers(Units(u"<r a='\xD834\xDD1E'>\xD834\xDD1E</r>"),
                                                     Units(u"<r a='\xD834\xDD1E'>\xD834\xDD1F</r>"), options, result);
    EXPECT_EQ(output.Text(),
              "Files are different:\nsrc1(1,10) : \"\xF0\x9D\x84\x9E\"\nsrc2(1,10) : \"\xF0\x9D\x84\x9F\"\n");
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(components.Live(), 0);
}

// How a source lets its reader down.
enum class Fault
{
    // Open fails.
    AtOpen,
    // Read fails once this many bytes have been given.
    AtOffset,
    // Read claims more bytes than were asked for.
    OversizedCount,
    // Read claims a negative count.
    NegativeCount,
    // Read throws, as a caller's component may.
    Throws
};

// A document's bytes that fail as told; counts how often it was opened.
class FailingSource : public QELISAXInputSource
{
public:
    FailingSource(std::string bytes, Fault fault, std::size_t offset, int& opened)
        : _Bytes(std::move(bytes)), _Fault(fault), _FailAt(offset), _Opened(opened)
    {
    }

    HRESULT SetEncoding(const QELUnicodeString&) override { return S_OK; }
    HRESULT GetEncoding(QELUnicodeString& encoding) override
    {
        encoding = QELUnicodeString();
        return S_OK;
    }
    HRESULT GetSystemId(QELUnicodeString& systemId) override
    {
        systemId = "failing";
        return S_OK;
    }
    HRESULT Open(QELUnicodeString& reason) override
    {
        ++_Opened;
        _Offset = 0;
        if (_Fault != Fault::AtOpen)
            return S_OK;
        reason = "cannot open";
        return kSourceFailure;
    }
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override
    {
        bytesRead = 0;
        if (_Offset >= _FailAt)
            return Misbehave(capacity, bytesRead, reason);
        const std::size_t count =
            std::min({_Bytes.size() - _Offset, _FailAt - _Offset, static_cast<std::size_t>(capacity)});
        std::memcpy(buffer, _Bytes.data() + _Offset, count);
        _Offset += count;
        bytesRead = static_cast<std::int32_t>(count);
        return S_OK;
    }

private:
    HRESULT Misbehave(std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason)
    {
        switch (_Fault)
        {
        case Fault::OversizedCount: bytesRead = capacity + 1; return S_OK;
        case Fault::NegativeCount: bytesRead = -1; return S_OK;
        case Fault::Throws: throw std::runtime_error("the caller's source gave up");
        case Fault::AtOpen:
        case Fault::AtOffset: break;
        }
        reason = "the device went away";
        return kSourceFailure;
    }

    std::string _Bytes;
    Fault _Fault;
    std::size_t _FailAt;
    std::size_t _Offset = 0;
    int& _Opened;
};

// A source of bytes that never fails.
QELISAXInputSource_var GoodSource(const std::string& bytes, int& opened)
{
    return QELISAXInputSource_var::Adopt(new FailingSource(bytes, Fault::AtOffset, bytes.size() + 1, opened));
}

// A document large enough to be read in many pieces, differing from the good one early.
std::string LongDocument(const char* firstItem)
{
    std::string text = std::string("<order><") + firstItem + "/>";
    for (int i = 0; i < 20000; ++i)
        text += "<line n='" + std::to_string(i) + "'>flour</line>\n";
    return text + "</order>";
}

struct SourceCase
{
    const char* name;
    Fault fault;
    // Where a Read fault strikes, as a fraction of the document, in percent.
    int percent;
};

// Names the case in gtest's messages.
void PrintTo(const SourceCase& test, std::ostream* stream) { *stream << test.name; }

class FailingSources : public ::testing::TestWithParam<SourceCase>
{
protected:
    // A failure the source names passes through; an exception becomes E_FAIL.
    void ExpectStatusOfTheFault(HRESULT status) const
    {
        if (GetParam().fault == Fault::AtOpen || GetParam().fault == Fault::AtOffset)
        {
            EXPECT_EQ(status, kSourceFailure);
        }
        if (GetParam().fault == Fault::Throws)
        {
            EXPECT_EQ(status, E_FAIL);
        }
    }
    QELISAXInputSource_var Failing(const std::string& bytes, int& opened) const
    {
        const std::size_t offset = bytes.size() * static_cast<std::size_t>(GetParam().percent) / 100;
        return QELISAXInputSource_var::Adopt(new FailingSource(bytes, GetParam().fault, offset, opened));
    }
};

TEST_P(FailingSources, InDocumentOneFailAndDocumentTwoIsNeverOpened)
{
    CountedComponents components;
    int opened1 = 0;
    int opened2 = 0;
    HRESULT status = S_OK;
    unsigned char result = 0;
    CapturedStdout output;
    {
        QELISAXInputSource_var source1 = Failing(LongDocument("item"), opened1);
        QELISAXInputSource_var source2 = GoodSource(LongDocument("other"), opened2);
        QELXMLDiffOptions options = NoOptions();
        status = QELXMLDiff().RunWithSources(source1, source2, options, result);
    }
    EXPECT_EQ(output.Text(), "");
    EXPECT_TRUE(QELFailed(status)) << "status " << status;
    ExpectStatusOfTheFault(status);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opened1, 1);
    EXPECT_EQ(opened2, 0);
    EXPECT_EQ(components.Live(), 0);
}

// Document 2 fails after document 1 was parsed, and after the place where the two differ:
// the comparison starts only once both are read, so no report is printed.
TEST_P(FailingSources, InDocumentTwoFailBeforeAnyReport)
{
    CountedComponents components;
    int opened1 = 0;
    int opened2 = 0;
    HRESULT status = S_OK;
    unsigned char result = 0;
    CapturedStdout output;
    {
        QELISAXInputSource_var source1 = GoodSource(LongDocument("item"), opened1);
        QELISAXInputSource_var source2 = Failing(LongDocument("other"), opened2);
        QELXMLDiffOptions options = NoOptions();
        status = QELXMLDiff().RunWithSources(source1, source2, options, result);
    }
    EXPECT_EQ(output.Text(), "");
    EXPECT_TRUE(QELFailed(status)) << "status " << status;
    ExpectStatusOfTheFault(status);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opened1, 1);
    EXPECT_EQ(opened2, 1);
    EXPECT_EQ(components.Live(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, FailingSources,
    ::testing::Values(SourceCase{"AtOpen", Fault::AtOpen, 0}, SourceCase{"AtFirstRead", Fault::AtOffset, 0},
                      SourceCase{"HalfWay", Fault::AtOffset, 50}, SourceCase{"AfterTheLastByte", Fault::AtOffset, 100},
                      SourceCase{"OversizedCountHalfWay", Fault::OversizedCount, 50},
                      SourceCase{"NegativeCountHalfWay", Fault::NegativeCount, 50},
                      SourceCase{"ThrowsAtFirstRead", Fault::Throws, 0},
                      SourceCase{"ThrowsHalfWay", Fault::Throws, 50}),
    [](const ::testing::TestParamInfo<SourceCase>& param) { return std::string(param.param.name); });

// Calls on several threads share one buffer source and one file source: each call
// compares whole documents or is refused because another holds a source.
TEST(SharedSourcesAcrossThreads, EachCallComparesWholeDocumentsOrIsRefusedAsBusy)
{
    const std::string document = LongDocument("item");
    const std::string path = ::testing::TempDir() + "hostile_shared_" + std::to_string(::getpid()) + ".xml";
    std::ofstream(path, std::ios::binary) << document;
    CountedComponents components;
    constexpr int kThreads = 8;
    constexpr int kCalls = 6;
    std::vector<HRESULT> statuses(kThreads * kCalls, S_OK);
    std::vector<int> results(kThreads * kCalls, 0);
    CapturedStdout output;
    {
        QELIXMLSAX2Factory_var factory;
        ASSERT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
        QELISAXInputSource_var buffer;
        QELISAXInputSource_var file;
        ASSERT_EQ(factory->CreateInputSourceFromBuffer(QELUnicodeString(document.c_str()), "buffer", buffer), S_OK);
        ASSERT_EQ(buffer->SetEncoding("UTF-16"), S_OK);
        ASSERT_EQ(factory->CreateInputSource(path.c_str(), path.c_str(), file), S_OK);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int call = 0; call < kCalls; ++call)
                    {
                        QELXMLDiffOptions options = NoOptions();
                        unsigned char result = 7;
                        const int at = t * kCalls + call;
                        statuses[at] = t % 2 == 0 ? QELXMLDiff().RunWithSources(buffer, file, options, result)
                                                  : QELXMLDiff().RunWithSources(file, buffer, options, result);
                        results[at] = result;
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
    }
    std::remove(path.c_str());
    EXPECT_EQ(output.Text(), "");
    int compared = 0;
    for (std::size_t i = 0; i < statuses.size(); ++i)
    {
        EXPECT_TRUE(statuses[i] == S_OK || statuses[i] == QEL_E_SAX_SOURCE_BUSY) << "call " << i << ": " << statuses[i];
        EXPECT_EQ(results[i], 1) << "call " << i;
        compared += statuses[i] == S_OK ? 1 : 0;
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(components.Live(), 0);
}

} // namespace
