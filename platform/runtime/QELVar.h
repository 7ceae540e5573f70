#pragma once

#include "QELBaseUnknown.h"
#include "QELErrors.h"

#include <cstddef>
#include <type_traits>
#include <utility>

// A counted handle on one interface I of a component; null at first.
//
// Copies share the reference (AddRef), destruction releases it. Filling a handle
// from a component pointer queries the component for I and leaves the handle null
// when the component does not offer it. Reaching through a null handle raises
// QELNullVarError through ThrowErrorNullVar.
template <class I>
class QELVar
{
public:
    // A null handle.
    QELVar() noexcept = default;
    // A null handle.
    QELVar(std::nullptr_t) noexcept {}
    // Queries component for I; null when component is null or refuses.
    QELVar(QELBaseUnknown* component) { Query(component); }
    // Shares the other handle's reference.
    QELVar(const QELVar& other) noexcept : _Pointer(other._Pointer) { AddRefIfAny(); }
    // Shares a handle on a derived interface.
    template <class J, class = std::enable_if_t<std::is_base_of<I, J>::value && !std::is_same<I, J>::value>>
    QELVar(const QELVar<J>& other) noexcept : _Pointer(other.Get())
    {
        AddRefIfAny();
    }
    // Takes the other handle's reference and leaves it null.
    QELVar(QELVar&& other) noexcept : _Pointer(other._Pointer) { other._Pointer = nullptr; }
    // Releases the reference held, if any.
    ~QELVar() { ReleaseIfAny(); }

    // Shares the other handle's reference.
    QELVar& operator=(const QELVar& other) noexcept
    {
        QELVar copy(other);
        Swap(copy);
        return *this;
    }
    // Takes the other handle's reference.
    QELVar& operator=(QELVar&& other) noexcept
    {
        QELVar taken(std::move(other));
        Swap(taken);
        return *this;
    }
    // Releases the reference and becomes null.
    QELVar& operator=(std::nullptr_t) noexcept
    {
        QELVar empty;
        Swap(empty);
        return *this;
    }
    // Queries component for I, releasing what the handle held before.
    QELVar& operator=(QELBaseUnknown* component)
    {
        QELVar queried(component);
        Swap(queried);
        return *this;
    }

    // Makes a handle that takes over the caller's reference on pointer (no AddRef).
    static QELVar Adopt(I* pointer) noexcept
    {
        QELVar handle;
        handle._Pointer = pointer;
        return handle;
    }

    // The interface; raises QELNullVarError when the handle is null.
    I* operator->() const
    {
        if (_Pointer == nullptr)
            ThrowErrorNullVar(I::InterfaceName());
        return _Pointer;
    }
    // The interface; raises QELNullVarError when the handle is null.
    I& operator*() const { return *operator->(); }
    // The interface pointer without a check (may be null); no reference is added.
    I* Get() const noexcept { return _Pointer; }
    // Gives up the reference to the caller and becomes null.
    I* Detach() noexcept
    {
        I* pointer = _Pointer;
        _Pointer = nullptr;
        return pointer;
    }

    // True when the handle is null.
    bool operator==(std::nullptr_t) const noexcept { return _Pointer == nullptr; }
    // True when the handle holds an interface.
    bool operator!=(std::nullptr_t) const noexcept { return _Pointer != nullptr; }
    // True when both handles hold the same interface pointer.
    bool operator==(const QELVar& other) const noexcept { return _Pointer == other._Pointer; }
    // True when the handles hold different interface pointers.
    bool operator!=(const QELVar& other) const noexcept { return _Pointer != other._Pointer; }

private:
    void Query(QELBaseUnknown* component)
    {
        if (component == nullptr)
            return;
        QELBaseUnknown* object = nullptr;
        if (QELSucceeded(component->QueryInterface(I::InterfaceId(), &object)) && object != nullptr)
            _Pointer = static_cast<I*>(object);
    }
    void AddRefIfAny() noexcept
    {
        if (_Pointer != nullptr)
            _Pointer->AddRef();
    }
    void ReleaseIfAny() noexcept
    {
        if (_Pointer != nullptr)
            _Pointer->Release();
    }
    void Swap(QELVar& other) noexcept { std::swap(_Pointer, other._Pointer); }

    I* _Pointer = nullptr;
};

// A handle on any component.
using QELBaseUnknown_var = QELVar<QELBaseUnknown>;
