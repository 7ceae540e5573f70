#pragma once

#include <string>
#include <string_view>

class NamespaceBindings;

// A name as patterns see it: as written, and as the namespace URI (empty: none) and local name it
// stands for. The views point into the node's own strings.
struct PatternName
{
    std::u16string_view qualified;
    std::u16string_view uri;
    std::u16string_view local;
};

// What one name step of a pattern accepts: any name ('*'), a qualified name as written (p:item),
// an expanded name ({uri}item) or a local name in any namespace or none (*:item).
class NameTest
{
public:
    enum class Kind
    {
        Anything,
        Written,
        Expanded,
        AnyNamespace
    };

    NameTest() = default;
    static NameTest Anything() { return NameTest(); }
    static NameTest Written(std::u16string qualified);
    static NameTest Expanded(std::u16string uri, std::u16string local);
    static NameTest AnyNamespace(std::u16string local);

    // Reads a name test from text at at: a qualified name, {uri}local, *:local, or '*' when star
    // is allowed. On failure at stays where the fault is and why says what it is.
    static bool Read(std::string_view text, std::size_t& at, bool star, NameTest& test, std::string& why);

    bool Matches(const PatternName& name) const noexcept;
    Kind What() const noexcept { return _Kind; }

    // When names compare by namespace, a name written with a prefix stands for the URI that the
    // prefix is bound to and one written without for no namespace, as in XPath; false with error
    // set when the prefix is unbound or ambiguous. Namespace declarations keep their written names.
    bool Bind(const NamespaceBindings& bindings, std::string& error);

private:
    Kind _Kind = Kind::Anything;
    // The written name (Written) or the local name (Expanded, AnyNamespace).
    std::u16string _Name;
    std::u16string _URI;
};

// True for xmlns and xmlns:p, which are declarations rather than attributes.
bool IsNamespaceDeclarationName(std::u16string_view qualified) noexcept;
