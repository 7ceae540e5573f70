#pragma once

#include "QELGuid.h"
#include "QELPlatformExport.h"

#include <cstddef>
#include <string>

// What kind of class a meta-class describes.
enum ENUMTypeOfClass
{
    // Not known.
    TypeOfClass_Unknown = 0,
    // A component implementation class.
    TypeOfClass_Implementation = 1,
    // An interface.
    TypeOfClass_Interface = 5,
    // An adapter that offers an interface on behalf of an implementation.
    TypeOfClass_TieAdapter = 6
};

// Describes one class at run time: its id, name, kind, parent and, for an
// interface or an adapter, the interface id. Meta-classes live until the
// process ends.
class QEL_PLATFORM_API QELMetaClass
{
public:
    // Describes an implementation class; its class id is derived from its name.
    QELMetaClass(const char* className, ENUMTypeOfClass kind, QELMetaClass* parent, const char* extendedName,
                 const char* frameworkName, long instanceSize);
    // Describes an interface, or an adapter of an interface for the implementation class
    // whose meta-class is implementationMeta; the parent is the interface's meta-class.
    QELMetaClass(const IID* interfaceId, const char* interfaceName, QELMetaClass* interfaceMeta,
                 QELMetaClass* implementationMeta, ENUMTypeOfClass kind);

    QELMetaClass(const QELMetaClass&) = delete;
    QELMetaClass& operator=(const QELMetaClass&) = delete;

    // Allocates meta-class storage through the component allocator; null when it fails.
    static void* operator new(std::size_t size) noexcept;
    // Frees meta-class storage through the component allocator.
    static void operator delete(void* storage) noexcept;

    // The class name this meta-class was made with.
    const char* GetName() const noexcept { return _Name.c_str(); }
    // The class kind this meta-class was made with.
    ENUMTypeOfClass GetTypeOfClass() const noexcept { return _Kind; }
    // The class id, derived from the class name.
    const CLSID& GetClassId() const noexcept { return _ClassId; }
    // The interface id of an interface or adapter meta-class, or null.
    const IID* GetInterfaceId() const noexcept { return _HasInterfaceId ? &_InterfaceId : nullptr; }
    // The parent meta-class, or null at the root.
    QELMetaClass* GetParent() const noexcept { return _Parent; }
    // For an adapter, the meta-class of the implementation it serves; otherwise null.
    QELMetaClass* GetImplementationMeta() const noexcept { return _ImplementationMeta; }
    // The name of the framework the class belongs to (may be empty).
    const char* GetFrameworkName() const noexcept { return _FrameworkName.c_str(); }
    // The size of one instance in bytes, as the class declared it (0 when unknown).
    long GetInstanceSize() const noexcept { return _InstanceSize; }
    // Non-zero when className names this class or one of its ancestors.
    int IsAKindOf(const char* className) const noexcept;

private:
    std::string _Name;
    std::string _FrameworkName;
    ENUMTypeOfClass _Kind;
    QELMetaClass* _Parent;
    QELMetaClass* _ImplementationMeta;
    CLSID _ClassId;
    IID _InterfaceId;
    bool _HasInterfaceId;
    long _InstanceSize;
};

// Returns the process-wide meta-class of className, making it on the first call;
// later calls with the same name return the same object whatever their other
// arguments. extendedName names a class this one extends ("QELnull": none).
// Returns null only when the meta-class cannot be allocated. Thread-safe.
QEL_PLATFORM_API QELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind, QELMetaClass* parent,
                                                      const char* extendedName, const char* frameworkName,
                                                      long instanceSize);

// Returns the process-wide meta-class of an interface, making it on the first call.
// Thread-safe.
QEL_PLATFORM_API QELMetaClass* QELRetrieveInterfaceMetaObject(const IID& interfaceId, const char* interfaceName,
                                                              QELMetaClass* parent);
