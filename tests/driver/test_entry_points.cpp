/*
 * Injects one fault at a time into the SAX2 factory and checks how Run, RunWithMemoryBuffers and
 * RunWithSources end, and how the reader set-up under them cleans up. faulty::Override puts the
 * faulty factory in place, so it has to exist before the code under test creates one. The
 * counters, opens by document number and liveReaders, are shared state that the tests read after
 * the call. The entry points are driven through CallUnder, while reader creation is called
 * directly through QELXMLDiffTestAccess.
 */
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "SAXEventList.h"
#include "driver/FaultySAX2Factory.h"
#include "events/SAXCommentEvent.h"
#include "sax/QELSAXXMLReaderOptions.h"
#include "support/CapturedStdout.h"
#include "support/QELXMLDiffTestAccess.h"
#include "support/TestOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace
{

const char* const kDocument = "<a>t</a>";

enum class Entry
{
    Run,
    Buffers,
    Sources
};

struct Ending
{
    HRESULT status;
    int result;
    bool operator==(const Ending& other) const { return status == other.status && result == other.result; }
};

void PrintTo(const Ending& ending, std::ostream* os)
{
    *os << "{status 0x" << std::hex << static_cast<unsigned>(ending.status) << std::dec << ", result " << ending.result
        << "}";
}

// Sources made by the real factory, counted by the faulty wrapper as documents 1 and 2.
struct CountedSources
{
    // RunWithSources takes its sources from the caller, so the faulty factory has no part in
    // making them and can't count their opens. Wrapping them here by hand, numbered 1 and 2, lets
    // opens[1] and opens[2] mean the same for all three entry points.
    CountedSources()
    {
        // The real creator is called directly, so no injected fault can disturb the making of
        // these sources.
        QELIXMLSAX2Factory_var real;
        faulty::RealCreator()(real);
        QELISAXInputSource_var made1;
        QELISAXInputSource_var made2;
        real->CreateInputSourceFromBuffer(kDocument, "src1", made1);
        real->CreateInputSourceFromBuffer(kDocument, "src2", made2);
        made1->SetEncoding("UTF-16");
        made2->SetEncoding("UTF-16");
        source1 = QELISAXInputSource_var::Adopt(new faulty::Source(made1, 1));
        source2 = QELISAXInputSource_var::Adopt(new faulty::Source(made2, 2));
    }
    QELISAXInputSource_var source1;
    QELISAXInputSource_var source2;
};

std::string DocumentPath() { return std::string(QEL_TEST_DATA_DIR) + "/driver/order.xml"; }

// Calls one entry point on two matching documents under the faulty factory.
Ending CallUnder(const faulty::Faults& faults, Entry entry, bool nullSource1 = false, bool nullSource2 = false)
{
    // Built for each entry point, though only Entry::Sources uses them. Clearing a handle below
    // turns it into a null source argument.
    CountedSources sources;
    if (nullSource1)
        sources.source1 = nullptr;
    if (nullSource2)
        sources.source2 = nullptr;
    // Declared before diff, so it is still in place when diff is destroyed. It ends with this
    // function, but the counters stay readable for the calling test.
    faulty::Override override(faults);
    QELXMLDiff diff;
    QELXMLDiffOptions options = NoOptions();
    // No ending expects 7, so an entry point that leaves result unwritten fails its case.
    unsigned char result = 7;
    CapturedStdout output;
    HRESULT status = S_OK;
    switch (entry)
    {
    case Entry::Run: status = diff.Run(DocumentPath().c_str(), DocumentPath().c_str(), options, result); break;
    case Entry::Buffers: status = diff.RunWithMemoryBuffers(kDocument, kDocument, options, result); break;
    case Entry::Sources: status = diff.RunWithSources(sources.source1, sources.source2, options, result); break;
    }
    EXPECT_EQ(output.Text(), "");
    return {status, result};
}

// ------------------------------------------------------------ endings of the entry points

struct EndingCase
{
    const char* name;
    faulty::Faults faults;
    Entry entry;
    Ending expected;
    bool parsed; // whether the documents were opened
    bool nullSource1 = false;
    bool nullSource2 = false;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class EntryEnding : public testing::TestWithParam<EndingCase>
{
};

TEST_P(EntryEnding, ReturnsStatusAndResultWithoutReport)
{
    const EndingCase& c = GetParam();
    EXPECT_EQ(CallUnder(c.faults, c.entry, c.nullSource1, c.nullSource2), c.expected);
    const int opened = c.parsed ? 1 : 0;
    // Each document is opened exactly once on a match and not at all in the failing rows, so
    // document 1 stays unopened even when only source 2 is at fault.
    EXPECT_EQ(faulty::opens[1], opened);
    EXPECT_EQ(faulty::opens[2], opened);
    // On failure too, a reader that was made must be released by the time the call is over.
    EXPECT_EQ(faulty::liveReaders, 0);
}

// This and the builders below each start from the default Faults and set up one fault, so a case
// shows the effect of that fault alone.
faulty::Faults CreationFails()
{
    faulty::Faults faults;
    faults.creationStatus = REGDB_E_CLASSNOTREG;
    return faults;
}

faulty::Faults NullFactory()
{
    faulty::Faults faults;
    faults.nullFactory = true;
    return faults;
}

// The status may be a success code: the table passes S_OK and S_FALSE for a source that is null
// although its creation reported no error. An entry point must therefore test the handle as well
// as the status.
faulty::Faults SourceFault(int at, HRESULT status)
{
    faulty::Faults faults;
    faults.sourceFaultAt = at;
    faults.sourceStatus = status;
    return faults;
}

faulty::Faults EncodingFault(int at)
{
    faulty::Faults faults;
    faults.encodingFaultAt = at;
    return faults;
}

faulty::Faults Refusing(const QELUnicodeString& name)
{
    faulty::Faults faults;
    faults.refusedName = name.ToUTF8();
    return faults;
}

faulty::Faults ReaderFails()
{
    faulty::Faults faults;
    faults.readerFails = true;
    return faults;
}

faulty::Faults SameReaderTwice()
{
    faulty::Faults faults;
    faults.sameReader = true;
    return faults;
}

faulty::Faults NullAttributes()
{
    faulty::Faults faults;
    faults.nullAttributes = true;
    return faults;
}

// The tables are built when the tests are registered, not while the program starts: they copy the
// reader's option names, which a static link may not have initialised yet.
std::vector<EndingCase> EndingCases()
{
    // The result tells how far a call got. Run and RunWithMemoryBuffers end with 0 when the
    // factory, a source or an encoding fails, and with 1 from the reader set-up on; RunWithSources
    // ends with 1 in every row. The status of a failed factory creation is passed on, here
    // REGDB_E_CLASSNOTREG. The other faults all become E_FAIL, even a source refused with
    // E_OUTOFMEMORY. The last two values of a row null the caller's sources and default to false.
    return {
        {"RunMatches", {}, Entry::Run, {S_OK, 1}, true},
        {"BuffersMatch", {}, Entry::Buffers, {S_OK, 1}, true},
        {"SourcesMatch", {}, Entry::Sources, {S_OK, 1}, true},
        {"RunFactoryCreationFails", CreationFails(), Entry::Run, {REGDB_E_CLASSNOTREG, 0}, false},
        {"BuffersFactoryCreationFails", CreationFails(), Entry::Buffers, {REGDB_E_CLASSNOTREG, 0}, false},
        {"SourcesFactoryCreationFails", CreationFails(), Entry::Sources, {REGDB_E_CLASSNOTREG, 1}, false},
        {"RunNullFactory", NullFactory(), Entry::Run, {E_FAIL, 0}, false},
        {"BuffersNullFactory", NullFactory(), Entry::Buffers, {E_FAIL, 0}, false},
        {"SourcesNullFactory", NullFactory(), Entry::Sources, {E_FAIL, 1}, false},
        {"RunSource1Refused", SourceFault(1, E_OUTOFMEMORY), Entry::Run, {E_FAIL, 0}, false},
        {"RunSource2Refused", SourceFault(2, E_OUTOFMEMORY), Entry::Run, {E_FAIL, 0}, false},
        {"RunSource1Null", SourceFault(1, S_FALSE), Entry::Run, {E_FAIL, 0}, false},
        {"RunSource2Null", SourceFault(2, S_OK), Entry::Run, {E_FAIL, 0}, false},
        {"BuffersSource1Refused", SourceFault(1, E_OUTOFMEMORY), Entry::Buffers, {E_FAIL, 0}, false},
        {"BuffersSource2Refused", SourceFault(2, E_OUTOFMEMORY), Entry::Buffers, {E_FAIL, 0}, false},
        {"BuffersSource1Null", SourceFault(1, S_OK), Entry::Buffers, {E_FAIL, 0}, false},
        {"BuffersSource2Null", SourceFault(2, S_FALSE), Entry::Buffers, {E_FAIL, 0}, false},
        {"BuffersEncoding1Fails", EncodingFault(1), Entry::Buffers, {E_FAIL, 0}, false},
        {"BuffersEncoding2Fails", EncodingFault(2), Entry::Buffers, {E_FAIL, 0}, false},
        {"SourcesNullSource1", {}, Entry::Sources, {E_FAIL, 1}, false, true, false},
        {"SourcesNullSource2", {}, Entry::Sources, {E_FAIL, 1}, false, false, true},
        {"SourcesReaderNotMade", ReaderFails(), Entry::Sources, {E_FAIL, 1}, false},
        {"BuffersReaderRefusesFeature",
         Refusing(QELSAXXMLReaderOptions::NamespacePrefixFeature),
         Entry::Buffers,
         {E_FAIL, 1},
         false},
        // Refused before a parse: both documents would be recorded into the second list.
        {"RunSameReaderTwice", SameReaderTwice(), Entry::Run, {E_FAIL, 1}, false},
        {"BuffersSameReaderTwice", SameReaderTwice(), Entry::Buffers, {E_FAIL, 1}, false},
        {"SourcesSameReaderTwice", SameReaderTwice(), Entry::Sources, {E_FAIL, 1}, false},
        // The recorder reaches through the null handle: the platform's error becomes a status.
        {"RunNullAttributes", NullAttributes(), Entry::Run, {E_FAIL, 1}, false},
        {"BuffersNullAttributes", NullAttributes(), Entry::Buffers, {E_FAIL, 1}, false},
        {"SourcesNullAttributes", NullAttributes(), Entry::Sources, {E_FAIL, 1}, false},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryEnding, testing::ValuesIn(EndingCases()),
                         [](const testing::TestParamInfo<EndingCase>& param) { return param.param.name; });

// ------------------------------------------------------------ reader set-up

struct ReaderCase
{
    const char* name;
    faulty::Faults faults;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderRefusal : public testing::TestWithParam<ReaderCase>
{
};

// A refusal leaves no reader, and the handler is gone: its destruction emptied the list.
TEST_P(ReaderRefusal, FailsAndReleasesReaderAndHandler)
{
    // Must come before the factory is created, or the real one would be used and nothing refused.
    faulty::Override override(GetParam().faults);
    QELIXMLSAX2Factory_var factory;
    ASSERT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    QELXMLDiffOptions options = NoOptions();
    SAXEventList list(0);
    // Gives the list something to lose. With an empty list the size check at the end would pass
    // even if no handler had been destroyed.
    list.Append(new SAXCommentEvent("left by an earlier document", 1, 1));
    QELISAXXMLReader_var reader;
    factory->CreateReader(reader); // a stale reader that the call must drop
    // Fixes the starting count at one, so the zero below means that the stale reader and the new
    // one are both gone.
    ASSERT_EQ(faulty::liveReaders, 1);

    EXPECT_EQ(QELXMLDiffTestAccess::CreateReader(options, factory, &list, reader), E_FAIL);
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(faulty::liveReaders, 0);
    EXPECT_EQ(list.Size(), 0);
}

std::vector<ReaderCase> ReaderCases()
{
    // Each row makes the reader refuse one name and accept the rest, so it shows that this refusal
    // alone is enough to stop the set-up and drop the reader.
    return {
        {"LexicalHandlerProperty", Refusing(QELSAXXMLReaderOptions::LexicalHandlerProperty)},
        {"ValidationFeature", Refusing(QELSAXXMLReaderOptions::ValidationFeature)},
        {"NamespacesFeature", Refusing(QELSAXXMLReaderOptions::NamespacesFeature)},
        {"NamespacePrefixFeature", Refusing(QELSAXXMLReaderOptions::NamespacePrefixFeature)},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderRefusal, testing::ValuesIn(ReaderCases()),
                         [](const testing::TestParamInfo<ReaderCase>& param) { return param.param.name; });

TEST(CreateReader, NullFactoryOrNoReaderFails)
{
    QELXMLDiffOptions options = NoOptions();
    SAXEventList list(0);
    QELISAXXMLReader_var reader;
    // A null factory gives an error status rather than a crash, and the handle stays null.
    EXPECT_EQ(QELXMLDiffTestAccess::CreateReader(options, nullptr, &list, reader), E_FAIL);
    EXPECT_EQ(reader, nullptr);

    // Installed only for the second half, where the factory is created as usual but yields no
    // reader.
    faulty::Override override(ReaderFails());
    QELIXMLSAX2Factory_var factory;
    ASSERT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    EXPECT_EQ(QELXMLDiffTestAccess::CreateReader(options, factory, &list, reader), E_FAIL);
    EXPECT_EQ(reader, nullptr);
}

// The reader holds the only references to the handler: releasing it destroys the
// handler, which empties the list.
TEST(CreateReader, WiresAHandlerThatLivesThroughTheReader)
{
    faulty::Override override;
    QELIXMLSAX2Factory_var factory;
    ASSERT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    QELXMLDiffOptions options = NoOptions();
    SAXEventList list(0);
    QELISAXXMLReader_var reader;
    ASSERT_EQ(QELXMLDiffTestAccess::CreateReader(options, factory, &list, reader), S_OK);
    ASSERT_NE(reader, nullptr);

    // Preset to 7 so that the 1 is known to come from GetFeature, which reads back what the set-up
    // switched on.
    unsigned char value = 7;
    EXPECT_EQ(reader->GetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, value), S_OK);
    EXPECT_EQ(value, 1);
    QELISAXInputSource_var source;
    ASSERT_EQ(factory->CreateInputSourceFromBuffer("<a><!--c--></a>", "doc", source), S_OK);
    ASSERT_EQ(source->SetEncoding("UTF-16"), S_OK);
    ASSERT_EQ(reader->Parse(source), S_OK);
    EXPECT_EQ(list.Size(), 3); // start tag, comment (through the lexical handler), end tag

    // This handle is the last one on the reader, so clearing it ends the reader and the handler
    // with it. The list belongs to the test and can still be asked for its size.
    reader = nullptr;
    EXPECT_EQ(faulty::liveReaders, 0);
    EXPECT_EQ(list.Size(), 0);
}

// ------------------------------------------------------------ one source for both documents

// The two documents are parsed one after the other, so one source may stand for both:
// the first parse ends its hold on the source before the second opens it.
TEST(RunWithSources, OneSourceGivenForBothDocumentsIsParsedTwiceAndMatches)
{
    // Both kinds of source are tried because each must be able to start again from the beginning:
    // one that stayed at its end after the first parse would leave nothing for the second.
    for (const bool file : {false, true})
    {
        QELIXMLSAX2Factory_var factory;
        faulty::RealCreator()(factory);
        QELISAXInputSource_var source;
        if (file)
            ASSERT_EQ(factory->CreateInputSource(DocumentPath().c_str(), "order", source), S_OK);
        else
            ASSERT_EQ(factory->CreateInputSourceFromBuffer(kDocument, "both", source), S_OK);
        QELXMLDiffOptions options = NoOptions();
        unsigned char result = 7;
        EXPECT_EQ(QELXMLDiff().RunWithSources(source, source, options, result), S_OK) << (file ? "file" : "buffer");
        EXPECT_EQ(result, 1);
    }
}

} // namespace
