#pragma once

#include <string>

// The two names of a node's place: the readable path, with qualified names as written
// (/o:order[1]/o:item[2]), and the XPath location path that an XPath 1.0 processor evaluates with no
// namespace bindings to exactly that node (/*[local-name()='order' and namespace-uri()='urn:o'][1]/...).
struct NodePath
{
    std::string path;
    std::string xpath;
};
