#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The steps of the XPath location paths that name nodes without namespace bindings: a name in no
// namespace as itself, a name in one by its local name and URI, so that the path means the same in
// any processor, whatever prefixes the document binds where.

// text as an XPath string literal: in the quotes it does not hold, or concat() of pieces when it
// holds both.
std::string XPathLiteral(std::string_view text);
// An element's step: local[position] in no namespace, else
// *[local-name()='local' and namespace-uri()='uri'][position]; position counts the siblings of that
// expanded name.
std::string ElementXPathStep(std::u16string_view uri, std::u16string_view local, std::uint32_t position);
// ElementXPathStep appended to out.
void AppendElementXPathStep(std::string& out, std::u16string_view uri, std::u16string_view local,
                            std::uint32_t position);
// An attribute's step: @local in no namespace, else @*[local-name()='local' and namespace-uri()='uri'].
std::string AttributeXPathStep(std::u16string_view uri, std::u16string_view local);
// The local part of a qualified name.
std::u16string_view LocalPart(std::u16string_view qualifiedName) noexcept;
