// Alone in its executable: it needs a process in which no adapter meta-class has been made yet.
#include "QELXMLToolsModule.h"
#include "handler/SAX2Handler.h"
#include "runtime/QELMetaClass.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"
#include "support/SAXTestFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
int gAllocations = 0;
int gFrees = 0;
int gFailingAllocation = 0;

// malloc, except that the allocation numbered gFailingAllocation fails.
void* FailOneAllocation(std::size_t size) { return ++gAllocations == gFailingAllocation ? nullptr : std::malloc(size); }

void CountingFree(void* storage)
{
    ++gFrees;
    std::free(storage);
}

// Creates an adapter while the allocation after the adapter's storage, its meta-class's, fails.
QELBaseUnknown* CreateWithFailingMetaClass(QELBaseUnknown* (*create)(QELBaseUnknown*, QELBaseUnknown*),
                                           QELBaseUnknown* handler)
{
    gAllocations = 0;
    gFrees = 0;
    gFailingAllocation = 2;
    QELSetComponentAllocator(&FailOneAllocation, &CountingFree);
    QELBaseUnknown* adapter = create(handler, nullptr);
    QELSetComponentAllocator(nullptr, nullptr);
    return adapter;
}

TEST(AdapterMetaClassAllocation, FailureMakesNoAdapterAndALaterUseTriesAgain)
{
    ComponentPtr<SAX2Handler> handler(new SAX2Handler(nullptr, nullptr));
    for (auto create : {&CreateTIEQELISAXContentHandlerSAX2Handler, &CreateTIEQELISAXLexicalHandlerSAX2Handler})
    {
        EXPECT_EQ(CreateWithFailingMetaClass(create, handler.get()), nullptr);
        // The adapter's storage was taken, then given back.
        EXPECT_EQ(gAllocations, 2);
        EXPECT_EQ(gFrees, 1);

        ComponentPtr<QELBaseUnknown> adapter(create(handler.get(), nullptr));
        ASSERT_NE(adapter, nullptr);
        ASSERT_NE(adapter->GetMetaObject(), nullptr);
        EXPECT_EQ(adapter->GetMetaObject()->GetTypeOfClass(), TypeOfClass_TieAdapter);
    }
    QELISAXContentHandler_var content(handler.get());
    QELISAXLexicalHandler_var lexical(handler.get());
    ASSERT_NE(content, nullptr);
    ASSERT_NE(lexical, nullptr);
    EXPECT_STREQ(content->GetMetaObject()->GetName(), "QELISAXContentHandler");
    EXPECT_STREQ(lexical->GetMetaObject()->GetName(), "QELISAXLexicalHandler");
}
} // namespace
