/*
 * Turns a page into a tree of PageElement by letting expat push events into a ReadState. ReadPage
 * passes the state to expat as user data; Start attaches a new element to the innermost open one
 * and opens it, Text feeds the open elements, and End closes the innermost.
 */
#include "support/PageTree.h"

#include <expat.h>

#include <sstream>

namespace
{

struct ReadState
{
    std::unique_ptr<PageElement> root;
    // Borrowed pointers, outermost first; root owns the nodes, which stay put when a children
    // vector grows.
    std::vector<PageElement*> open;
};

void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ReadState*>(data);
    auto element = std::make_unique<PageElement>();
    element->name = name;
    for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2)
        element->attributes[attribute[0]] = attribute[1];
    PageElement* raw = element.get();
    if (state.open.empty())
        state.root = std::move(element);
    else
        state.open.back()->children.push_back(std::move(element));
    state.open.push_back(raw);
}

void XMLCALL End(void* data, const XML_Char*) { static_cast<ReadState*>(data)->open.pop_back(); }

void XMLCALL Text(void* data, const XML_Char* text, int length)
{
    // Text reaches the ancestors too: <p>a<b>c</b></p> leaves "ac" in p and "c" in b.
    for (PageElement* element : static_cast<ReadState*>(data)->open)
        element->text.append(text, static_cast<std::size_t>(length));
}

} // namespace

std::string PageElement::Attribute(const std::string& attribute) const
{
    const auto found = attributes.find(attribute);
    return found == attributes.end() ? std::string() : found->second;
}

bool PageElement::HasClass(const std::string& className) const
{
    // Splitting at whitespace matches whole words: "note wide" has "wide" but not "not".
    std::istringstream classes(Attribute("class"));
    for (std::string word; classes >> word;)
        if (word == className)
            return true;
    return false;
}

std::unique_ptr<PageElement> ReadPage(const std::string& page, std::string& problem)
{
    ReadState state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
    if (XML_Parse(parser, page.data(), static_cast<int>(page.size()), 1) == XML_STATUS_ERROR)
    {
        problem = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                  std::to_string(XML_GetCurrentLineNumber(parser));
        // Drops the part of the tree built before the error, so the caller gets null.
        state.root.reset();
    }
    XML_ParserFree(parser);
    return std::move(state.root);
}
