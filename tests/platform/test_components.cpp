/*
 * Exercises the component runtime: reference counting by handles, interface queries, adapters made
 * on demand, metaobjects and allocation failure. Probe keeps a count of its live instances, and
 * the Components fixture expects that count to be zero after a test, so a lost or doubled
 * reference shows up there. A registration object at namespace scope links Probe's metaobject to
 * CreateGreeterTie; a query for TestGreeter on a Probe then builds a GreeterTie, which forwards
 * Greet to the probe and leaves counting and querying to the Tie_ functions.
 */
#include "runtime/QELBaseUnknown.h"
#include "runtime/QELFillDictionary.h"
#include "runtime/QELMetaClass.h"
#include "runtime/QELTie.h"
#include "runtime/QELVar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace
{
const IID IID_TestGreeter = {0x7e57a001, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_TestUnknown = {0x7e57a002, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 9}};

int gLiveProbes = 0;

// An interface offered through a registered adapter.
class TestGreeter : public QELBaseUnknown
{
public:
    virtual int Greet(int value) = 0;
    static const IID& InterfaceId() { return IID_TestGreeter; }
    static const char* InterfaceName() { return "TestGreeter"; }
    static QELMetaClass* MetaObject()
    {
        // The local static is filled on the first call, so gGreeterRegistration can ask for this
        // metaobject during static initialization, whatever the order of the other globals.
        static QELMetaClass* meta =
            QELRetrieveInterfaceMetaObject(IID_TestGreeter, "TestGreeter", QELBaseUnknown::MetaObject());
        return meta;
    }
};

// A component that counts its live instances.
class Probe : public QELBaseUnknown
{
public:
    Probe() { ++gLiveProbes; }
    ~Probe() override { --gLiveProbes; }
    int Greet(int value) { return value + 1; }
    QELMetaClass* GetMetaObject() const override { return MetaObject(); }
    static QELMetaClass* MetaObject()
    {
        static QELMetaClass* meta =
            fct_RetrieveMetaObject("Probe", TypeOfClass_Implementation, QELBaseUnknown::MetaObject(), "QELnull",
                                   "Tests", static_cast<long>(sizeof(Probe)));
        return meta;
    }
};

// A component of a class derived from Probe, to show registrations are inherited.
class DerivedProbe : public Probe
{
public:
    QELMetaClass* GetMetaObject() const override
    {
        static QELMetaClass* meta =
            fct_RetrieveMetaObject("DerivedProbe", TypeOfClass_Implementation, Probe::MetaObject(), "QELnull", "Tests",
                                   static_cast<long>(sizeof(DerivedProbe)));
        return meta;
    }
};

QELMetaClass* GreeterTieMeta()
{
    // One metaobject serves every GreeterTie: the constructor and QueryInterface both pass it on.
    // It is never deleted, so the pointer stays valid until the process ends.
    static QELMetaClass* meta = new QELMetaClass(&IID_TestGreeter, "TestGreeter", TestGreeter::MetaObject(),
                                                 Probe::MetaObject(), TypeOfClass_TieAdapter);
    return meta;
}

std::atomic<QELBaseUnknown*> gGreeterShared{nullptr};
int gCreations = 0;

QELBaseUnknown* NoDefault() { return nullptr; }

// The adapter that offers TestGreeter on behalf of a Probe.
class GreeterTie : public TestGreeter
{
public:
    explicit GreeterTie(QELBaseUnknown* implementation)
    {
        QELMetaClass* implMeta = Probe::MetaObject();
        // The member initializers have run by now, so _Implementation and _Link are null when
        // their addresses are handed over. The shared value goes in as it stands and is replaced
        // by the one returned.
        gGreeterShared =
            Tie_Construct(this, GreeterTieMeta(), &_Implementation, 1, implementation, implMeta->GetClassId(),
                          implMeta->GetTypeOfClass(), gGreeterShared.load(), NoDefault, nullptr, &_Link);
    }
    ~GreeterTie() override { Tie_Destruct(this, &_Implementation, TypeOfClass_TieAdapter, _RefCount.load()); }
    std::uint32_t AddRef() override { return Tie_AddRef(_Implementation, TypeOfClass_TieAdapter, &_RefCount); }
    std::uint32_t Release() override
    {
        std::int32_t destroy = 0;
        // The count is kept in a local because deleting the object ends the life of its members;
        // only the local is read afterwards. destroy starts at 0, so the adapter goes only when
        // Tie_Release sets the flag.
        std::uint32_t remaining = Tie_Release(&destroy, &_Implementation, _Link, TypeOfClass_TieAdapter, &_RefCount);
        if (destroy != 0)
            delete this;
        return remaining;
    }
    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return Tie_Query(this, _Implementation, _Link, GreeterTieMeta(), 1, iid, object);
    }
    // The downcast holds because the factory is registered under Probe's metaobject, so the
    // implementation is a Probe or a class derived from it.
    int Greet(int value) override { return static_cast<Probe*>(_Implementation)->Greet(value); }

private:
    QELBaseUnknown* _Implementation = nullptr;
    std::atomic<std::int32_t> _RefCount{1};
    QELBaseUnknown* _Link = nullptr;
};

QELBaseUnknown* CreateGreeterTie(QELBaseUnknown* implementation, QELBaseUnknown*)
{
    ++gCreations;
    return new GreeterTie(implementation);
}

QELFillDictionary gGreeterRegistration(Probe::MetaObject(), TestGreeter::MetaObject(), CreateGreeterTie, nullptr, 1);

using TestGreeter_var = QELVar<TestGreeter>;
using Probe_var = QELVar<QELBaseUnknown>;

class Components : public testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(gLiveProbes, 0) << "a component leaked or died twice"; }
};
} // namespace

TEST_F(Components, HandlesCountReferencesThroughCopiesAssignmentAndDestruction)
{
    Probe* probe = new Probe();
    QELBaseUnknown_var first = QELBaseUnknown_var::Adopt(probe);
    {
        QELBaseUnknown_var copy(first);
        QELBaseUnknown_var assigned;
        assigned = copy;
        // The count is one for first, two with copy, three with assigned, and AddRef makes four.
        // Release takes back that extra one and leaves three.
        EXPECT_EQ(probe->AddRef(), 4u);
        EXPECT_EQ(probe->Release(), 3u);
        QELBaseUnknown_var moved(std::move(assigned));
        EXPECT_TRUE(assigned == nullptr);
        EXPECT_TRUE(moved != nullptr);
    }
    EXPECT_EQ(gLiveProbes, 1);
    first = nullptr;
    EXPECT_EQ(gLiveProbes, 0);
}

TEST_F(Components, QueryInterfaceAnswersTheBaseAndRefusesUnknownIds)
{
    QELBaseUnknown_var probe = QELBaseUnknown_var::Adopt(new Probe());
    // object starts out non-null, holding its own address, so the null found below must have been
    // written by the failing query.
    QELBaseUnknown* object = reinterpret_cast<QELBaseUnknown*>(&object);
    EXPECT_EQ(probe->QueryInterface(IID_TestUnknown, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(probe->QueryInterface(IID_QELBaseUnknown, &object), S_OK);
    EXPECT_EQ(object, probe.Get());
    // The successful query added a reference that no handle owns; without this call TearDown would
    // still find a live probe.
    object->Release();
    EXPECT_EQ(probe->QueryInterface(IID_QELBaseUnknown, nullptr), E_POINTER);
}

TEST_F(Components, RegisteredAdapterIsMadeByQueryAndKeepsItsImplementationAlive)
{
    int creationsBefore = gCreations;
    TestGreeter_var greeter;
    {
        QELBaseUnknown_var probe = QELBaseUnknown_var::Adopt(new Probe());
        greeter = probe.Get();
        ASSERT_TRUE(greeter != nullptr);
        EXPECT_EQ(gCreations, creationsBefore + 1);
    }
    EXPECT_EQ(gLiveProbes, 1) << "the adapter holds the implementation";
    EXPECT_EQ(greeter->Greet(41), 42);

    TestGreeter_var again(greeter.Get());
    EXPECT_TRUE(again == greeter) << "an adapter answers its own interface itself";
    QELBaseUnknown_var identity(greeter.Get());
    EXPECT_STREQ(identity->IsA(), "Probe") << "the base interface is the implementation's";
    greeter = nullptr;
    again = nullptr;
    // Both adapter handles are now gone, yet identity holds a reference to the probe itself, which
    // keeps it alive until the next assignment.
    EXPECT_EQ(gLiveProbes, 1);
    identity = nullptr;
}

TEST_F(Components, RegistrationsReachDerivedClasses)
{
    QELBaseUnknown_var derived = QELBaseUnknown_var::Adopt(new DerivedProbe());
    TestGreeter_var greeter(derived.Get());
    ASSERT_TRUE(greeter != nullptr);
    EXPECT_EQ(greeter->Greet(1), 2);
}

TEST_F(Components, NullHandleRaisesTheNullHandleError)
{
    TestGreeter_var empty;
    EXPECT_TRUE(empty == nullptr);
    EXPECT_THROW(empty->Greet(1), QELNullVarError);
    TestGreeter_var fromNull(static_cast<QELBaseUnknown*>(nullptr));
    EXPECT_TRUE(fromNull == nullptr);
}

TEST(MetaClasses, RetrievalReturnsTheSameObjectAndIsAKindOfFollowsParents)
{
    QELMetaClass* base = fct_RetrieveMetaObject("ChainBase", TypeOfClass_Implementation, nullptr, "QELnull", "T", 8);
    QELMetaClass* middle = fct_RetrieveMetaObject("ChainMiddle", TypeOfClass_Implementation, base, "QELnull", "T", 8);
    QELMetaClass* leaf = fct_RetrieveMetaObject("ChainLeaf", TypeOfClass_Implementation, middle, "QELnull", "T", 16);
    // Only the name decides here: the kind, parent and size passed differ from the first call, yet
    // the same object comes back, still with size 16.
    EXPECT_EQ(fct_RetrieveMetaObject("ChainLeaf", TypeOfClass_Unknown, nullptr, "x", "y", 0), leaf);
    EXPECT_STREQ(leaf->GetName(), "ChainLeaf");
    EXPECT_EQ(leaf->GetTypeOfClass(), TypeOfClass_Implementation);
    EXPECT_EQ(leaf->GetInstanceSize(), 16);
    EXPECT_TRUE(leaf->IsAKindOf("ChainLeaf"));
    EXPECT_TRUE(leaf->IsAKindOf("ChainMiddle"));
    EXPECT_TRUE(leaf->IsAKindOf("ChainBase"));
    EXPECT_FALSE(middle->IsAKindOf("ChainLeaf"));
    EXPECT_FALSE(leaf->IsAKindOf("Other"));
    EXPECT_FALSE(leaf->IsAKindOf(nullptr));
    EXPECT_NE(leaf->GetClassId(), middle->GetClassId());
}

namespace
{
void* FailingAllocate(std::size_t) { return nullptr; }
} // namespace

TEST_F(Components, FailedComponentAllocationYieldsNull)
{
    QELSetComponentAllocator(FailingAllocate, nullptr);
    // A new expression skips the constructor on null only when the operator new it uses is
    // declared non-throwing, so this line relies on that.
    Probe* probe = new Probe();
    QELMetaClass* meta = new QELMetaClass(&IID_TestUnknown, "Never", nullptr, nullptr, TypeOfClass_TieAdapter);
    // The allocator setting is global, so it is put back straight after the two allocations.
    QELSetComponentAllocator(nullptr, nullptr);
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(meta, nullptr);
    EXPECT_EQ(gLiveProbes, 0) << "no constructor ran";
}
