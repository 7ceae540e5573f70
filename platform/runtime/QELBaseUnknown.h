#pragma once

#include "QELGuid.h"
#include "QELPlatformExport.h"
#include "QELStatus.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class QELMetaClass;

// Identifies the base interface that every component offers.
extern QEL_PLATFORM_API const IID IID_QELBaseUnknown;

// Base of every component: reference counting, interface query, class identity.
//
// A new component holds one reference; the Release of the last one destroys it.
// Components derive from QELBaseUnknown along a single inheritance chain, so an
// interface pointer and the component's QELBaseUnknown pointer are the same object.
class QEL_PLATFORM_API QELBaseUnknown
{
public:
    // Fills *object with a counted reference to the interface iid, or null with E_NOINTERFACE.
    // Answers IID_QELBaseUnknown itself, then asks the interface dictionary for an adapter.
    virtual HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object);
    // Adds a reference; returns the new count.
    virtual std::uint32_t AddRef();
    // Drops a reference and destroys the component on the last one; returns the new count.
    virtual std::uint32_t Release();
    // Destroys the component; only Release calls it for counted components.
    virtual ~QELBaseUnknown();
    // The component's meta-class.
    virtual QELMetaClass* GetMetaObject() const;
    // The component's class name.
    virtual const char* IsA() const;
    // Non-zero when the component's class is className or derives from it.
    virtual int IsAKindOf(const char* className) const;

    // The meta-class of QELBaseUnknown itself.
    static QELMetaClass* MetaObject();
    // The interface id of QELBaseUnknown.
    static const IID& InterfaceId() noexcept { return IID_QELBaseUnknown; }
    // The interface name used in error messages.
    static const char* InterfaceName() noexcept { return "QELBaseUnknown"; }

    // Allocates component storage through the component allocator; null when it fails.
    static void* operator new(std::size_t size) noexcept;
    // Frees component storage through the component allocator.
    static void operator delete(void* storage) noexcept;

    QELBaseUnknown(const QELBaseUnknown&) = delete;
    QELBaseUnknown& operator=(const QELBaseUnknown&) = delete;

protected:
    // A component with one reference.
    QELBaseUnknown() noexcept;

    // Answers a query for ownIid with this component; otherwise defers to QELBaseUnknown's rules.
    HRESULT AnswerQuery(const IID& iid, const IID& ownIid, QELBaseUnknown** object);

private:
    std::atomic<std::int32_t> _RefCount;
};

// Allocates component storage; returns null when no memory is left.
using QELComponentAllocate = void* (*)(std::size_t size);
// Frees storage that the matching allocator gave.
using QELComponentFree = void (*)(void* storage);

// Replaces the allocator behind QELBaseUnknown::operator new/delete (null restores malloc/free).
// Set it only while no component is alive, for instance to test allocation failures.
QEL_PLATFORM_API void QELSetComponentAllocator(QELComponentAllocate allocate, QELComponentFree free);
