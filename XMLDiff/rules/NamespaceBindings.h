#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

// The namespace URIs that the prefixes of patterns stand for: those the caller gives, else those the
// first document declares. xml is always bound to its own namespace.
class NamespaceBindings
{
public:
    enum class Outcome
    {
        Bound,
        Unbound,
        // The document binds the prefix to more than one URI and none was given.
        Ambiguous
    };

    // A binding the caller gives; it wins over any declaration.
    void Give(std::u16string prefix, std::u16string uri);
    // A declaration of the first document; a prefix may be declared with several URIs.
    void Declare(std::u16string_view prefix, std::u16string_view uri);

    // The URI prefix stands for, viewed in the bindings.
    Outcome Resolve(std::u16string_view prefix, std::u16string_view& uri) const;

private:
    std::map<std::u16string, std::u16string, std::less<>> _Given;
    std::map<std::u16string, std::set<std::u16string, std::less<>>, std::less<>> _Declared;
};
