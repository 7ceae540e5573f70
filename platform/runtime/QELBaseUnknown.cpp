/*
 * Counts references to a component, answers its interface queries and draws its storage from a
 * replaceable pair of functions. A query for an id the component answers itself returns the same
 * object with one more reference; other ids go to QELCreateRegisteredTie, which looks for an
 * adapter by the component's meta-class. The Release that brings the count to zero deletes the
 * object and returns its storage through operator delete.
 */
#include "runtime/QELBaseUnknown.h"

#include "runtime/QELComponentAllocator.h"
#include "runtime/QELFillDictionary.h"
#include "runtime/QELMetaClass.h"

#include <cstdlib>

const IID IID_QELBaseUnknown = {0x5a1e0001, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};

namespace
{
std::atomic<QELComponentAllocate> gAllocate{nullptr};
std::atomic<QELComponentFree> gFree{nullptr};
} // namespace

void QELSetComponentAllocator(QELComponentAllocate allocate, QELComponentFree free)
{
    // Storage carries no mark of its origin, so a block must be freed under the pair that
    // allocated it.
    gAllocate.store(allocate);
    gFree.store(free);
}

void* QELAllocateComponentStorage(std::size_t size) noexcept
{
    QELComponentAllocate allocate = gAllocate.load();
    return allocate != nullptr ? allocate(size) : std::malloc(size);
}

void QELFreeComponentStorage(void* storage) noexcept
{
    QELComponentFree release = gFree.load();
    if (release != nullptr)
        release(storage);
    else
        std::free(storage);
}

QELBaseUnknown::QELBaseUnknown() noexcept : _RefCount(1) {}

QELBaseUnknown::~QELBaseUnknown() = default;

HRESULT QELBaseUnknown::QueryInterface(const IID& iid, QELBaseUnknown** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_QELBaseUnknown)
    {
        AddRef();
        *object = this;
        return S_OK;
    }
    *object = QELCreateRegisteredTie(this, iid);
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT QELBaseUnknown::AnswerQuery(const IID& iid, const IID& ownIid, QELBaseUnknown** object)
{
    // A null object fails this test and reaches the base query, which returns E_POINTER.
    if (object != nullptr && iid == ownIid)
    {
        AddRef();
        *object = this;
        return S_OK;
    }
    // The qualified call bypasses virtual dispatch; otherwise an override that calls AnswerQuery
    // would re-enter itself without end.
    return QELBaseUnknown::QueryInterface(iid, object);
}

std::uint32_t QELBaseUnknown::AddRef()
{
    return static_cast<std::uint32_t>(_RefCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

std::uint32_t QELBaseUnknown::Release()
{
    // The ordering makes writes by threads that released earlier visible to the one that destroys.
    // The result stays in a local because the member is gone after the delete.
    std::int32_t remaining = _RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return static_cast<std::uint32_t>(remaining);
}

QELMetaClass* QELBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* QELBaseUnknown::IsA() const
{
    QELMetaClass* meta = GetMetaObject();
    return meta != nullptr ? meta->GetName() : "";
}

int QELBaseUnknown::IsAKindOf(const char* className) const
{
    QELMetaClass* meta = GetMetaObject();
    return meta != nullptr ? meta->IsAKindOf(className) : 0;
}

QELMetaClass* QELBaseUnknown::MetaObject()
{
    static QELMetaClass* meta = QELRetrieveInterfaceMetaObject(IID_QELBaseUnknown, "QELBaseUnknown", nullptr);
    return meta;
}

void* QELBaseUnknown::operator new(std::size_t size) noexcept { return QELAllocateComponentStorage(size); }

void QELBaseUnknown::operator delete(void* storage) noexcept { QELFreeComponentStorage(storage); }
