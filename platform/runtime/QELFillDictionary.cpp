#include "runtime/QELFillDictionary.h"

#include "runtime/QELMetaClass.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace
{
struct Registration
{
    // Only the key by which the destructor finds its entry; it is never dereferenced.
    const QELFillDictionary* owner;
    QELMetaClass* implementation;
    IID interfaceId;
    QELCreateTieFunction create;
};

struct Dictionary
{
    std::mutex lock;
    std::vector<Registration> registrations;
};

// Lives for the whole process, so load-time registrations can use it in any order; made in
// static storage, so that making it cannot fail.
Dictionary& TheDictionary()
{
    alignas(Dictionary) static unsigned char storage[sizeof(Dictionary)];
    static Dictionary* dictionary = new (storage) Dictionary();
    return *dictionary;
}

QELCreateTieFunction FindCreator(QELMetaClass* meta, const IID& iid)
{
    Dictionary& dictionary = TheDictionary();
    std::lock_guard<std::mutex> guard(dictionary.lock);
    // Climbing the classes in the outer loop lets a class's own registration win over an
    // ancestor's, whatever their order in the list. Within one class, the earliest registration
    // wins.
    for (; meta != nullptr; meta = meta->GetParent())
        for (const Registration& registration : dictionary.registrations)
            if (registration.implementation == meta && registration.interfaceId == iid)
                return registration.create;
    return nullptr;
}
} // namespace

QELFillDictionary::QELFillDictionary(QELMetaClass* implementationMeta, QELMetaClass* interfaceMeta,
                                     QELCreateTieFunction create, void* /*reserved*/, int /*mode*/)
{
    if (implementationMeta == nullptr || interfaceMeta == nullptr || interfaceMeta->GetInterfaceId() == nullptr ||
        create == nullptr)
        return;
    Dictionary& dictionary = TheDictionary();
    std::lock_guard<std::mutex> guard(dictionary.lock);
    // Made while a library loads, where an exception would end the process: without the room
    // for it, the registration is not made, and adapters for the pair cannot be made either.
    try
    {
        dictionary.registrations.push_back({this, implementationMeta, *interfaceMeta->GetInterfaceId(), create});
    }
    catch (const std::bad_alloc&)
    {
    }
}

QELFillDictionary::~QELFillDictionary()
{
    Dictionary& dictionary = TheDictionary();
    std::lock_guard<std::mutex> guard(dictionary.lock);
    std::vector<Registration>& registrations = dictionary.registrations;
    registrations.erase(std::remove_if(registrations.begin(), registrations.end(),
                                       [this](const Registration& registration) { return registration.owner == this; }),
                        registrations.end());
}

QELBaseUnknown* QELCreateRegisteredTie(QELBaseUnknown* component, const IID& iid)
{
    if (component == nullptr)
        return nullptr;
    // FindCreator has released the lock by the time the function runs, so that function may itself
    // query or register interfaces without deadlock.
    QELCreateTieFunction create = FindCreator(component->GetMetaObject(), iid);
    return create != nullptr ? create(component, nullptr) : nullptr;
}
