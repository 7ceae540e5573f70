/*
 * Builds run-time class descriptions and keeps one per name for the life of the process. The two
 * retrieval functions at the end go through FindOrRegister, which looks the name up in a single
 * locked map and constructs a description only on a miss. Classes and interfaces share that map,
 * so the first registration of a name fixes its kind, parent and ids. Parent pointers link the
 * descriptions into chains, which IsAKindOf climbs.
 */
#include "runtime/QELMetaClass.h"

#include "runtime/QELComponentAllocator.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace
{
// FNV-1a over the name, spread over the 128 bits of a class id.
CLSID ClassIdFromName(const std::string& name)
{
    std::uint64_t low = 14695981039346656037ull;
    std::uint64_t high = 1099511628211ull ^ name.size();
    // Unsigned, so bytes above 127 are not sign-extended and the id does not depend on the
    // platform's char.
    for (unsigned char c : name)
    {
        low = (low ^ c) * 1099511628211ull;
        high = (high ^ (low >> 29)) * 1099511628211ull;
    }
    CLSID id{};
    // The low half fills the first three fields from its low end: 0x1122334455667788 gives
    // 0x55667788, 0x3344 and 0x1122.
    id.Data1 = static_cast<std::uint32_t>(low);
    id.Data2 = static_cast<std::uint16_t>(low >> 32);
    id.Data3 = static_cast<std::uint16_t>(low >> 48);
    for (int i = 0; i < 8; ++i)
        id.Data4[i] = static_cast<std::uint8_t>(high >> (8 * i));
    return id;
}

std::string OrEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

struct MetaRegistry
{
    std::mutex lock;
    std::map<std::string, QELMetaClass*> byName;
};

// Lives for the whole process, so it is usable from any load-time initialiser.
MetaRegistry& Registry()
{
    static MetaRegistry* registry = new MetaRegistry();
    return *registry;
}

// The class registered under name, or else the one make creates, registered under that name.
template <class Make>
QELMetaClass* FindOrRegister(const char* className, Make make)
{
    MetaRegistry& registry = Registry();
    // Held across lookup, creation and insertion, so two threads cannot both make the same name.
    // The mutex is not recursive: make must not come back here.
    std::lock_guard<std::mutex> guard(registry.lock);
    std::string name = OrEmpty(className);
    auto found = registry.byName.find(name);
    if (found != registry.byName.end())
        return found->second;
    QELMetaClass* meta = make();
    if (meta == nullptr)
        return nullptr;
    try
    {
        registry.byName.emplace(std::move(name), meta);
    }
    catch (const std::bad_alloc&)
    {
        // The map did not take the pointer, so nothing else would free it.
        delete meta;
        throw;
    }
    return meta;
}
} // namespace

// _Name is declared before _ClassId and so is ready when the id is hashed from it.
QELMetaClass::QELMetaClass(const char* className, ENUMTypeOfClass kind, QELMetaClass* parent,
                           const char* /*extendedName*/, const char* frameworkName, long instanceSize)
    : _Name(OrEmpty(className)), _FrameworkName(OrEmpty(frameworkName)), _Kind(kind), _Parent(parent),
      _ImplementationMeta(nullptr), _ClassId(ClassIdFromName(_Name)), _InterfaceId{}, _HasInterfaceId(false),
      _InstanceSize(instanceSize)
{
}

QELMetaClass::QELMetaClass(const IID* interfaceId, const char* interfaceName, QELMetaClass* interfaceMeta,
                           QELMetaClass* implementationMeta, ENUMTypeOfClass kind)
    : _Name(OrEmpty(interfaceName)), _Kind(kind), _Parent(interfaceMeta), _ImplementationMeta(implementationMeta),
      _ClassId(ClassIdFromName(_Name)), _InterfaceId(interfaceId != nullptr ? *interfaceId : IID{}),
      _HasInterfaceId(interfaceId != nullptr), _InstanceSize(0)
{
}

// Because this is noexcept, a null result makes the new expression yield null without running the
// constructor; FindOrRegister tests for that.
void* QELMetaClass::operator new(std::size_t size) noexcept { return QELAllocateComponentStorage(size); }

void QELMetaClass::operator delete(void* storage) noexcept { QELFreeComponentStorage(storage); }

int QELMetaClass::IsAKindOf(const char* className) const noexcept
{
    if (className == nullptr)
        return 0;
    // Starts at the class itself. An adapter's parent is its interface, so its implementation
    // class is not matched through this chain.
    for (const QELMetaClass* meta = this; meta != nullptr; meta = meta->_Parent)
        if (meta->_Name == className)
            return 1;
    return 0;
}

QELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind, QELMetaClass* parent,
                                     const char* extendedName, const char* frameworkName, long instanceSize)
{
    return FindOrRegister(
        className,
        [&] { return new QELMetaClass(className, kind, parent, extendedName, frameworkName, instanceSize); });
}

QELMetaClass* QELRetrieveInterfaceMetaObject(const IID& interfaceId, const char* interfaceName, QELMetaClass* parent)
{
    return FindOrRegister(
        interfaceName,
        [&] { return new QELMetaClass(&interfaceId, interfaceName, parent, nullptr, TypeOfClass_Interface); });
}
