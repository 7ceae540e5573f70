#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A page read back by libexpat as XML, which is stricter than any HTML parser: one mismatched tag, a
// raw '<' or '&', an unknown entity or a stray "]]>" and the page does not read at all.
struct PageElement
{
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<PageElement>> children;
    // The text of the element and of all its descendants, in order.
    std::string text;

    // The attribute's value, or empty when the element has none.
    std::string Attribute(const std::string& attribute) const;
    bool Has(const std::string& attribute) const { return attributes.count(attribute) > 0; }
    // Whether the class attribute lists className.
    bool HasClass(const std::string& className) const;
    // Every element below this one (itself included) for which keep is true, in document order.
    template <typename Keep>
    std::vector<const PageElement*> FindAll(Keep keep) const
    {
        std::vector<const PageElement*> found;
        Collect(keep, found);
        return found;
    }

private:
    template <typename Keep>
    void Collect(Keep& keep, std::vector<const PageElement*>& found) const
    {
        if (keep(*this))
            found.push_back(this);
        for (const auto& child : children)
            child->Collect(keep, found);
    }
};

// The page's root element, or null with the parser's message in problem when it is not well-formed.
std::unique_ptr<PageElement> ReadPage(const std::string& page, std::string& problem);
