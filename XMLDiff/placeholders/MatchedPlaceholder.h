#pragma once

#include <QelXmlTools/Compare.h>

#include <string>

// A placeholder of the first document that a node of the second matched, with where both stand, so
// that rewriting the first document from the second can keep the placeholder as it was written.
struct MatchedPlaceholder
{
    enum class Kind
    {
        // A text that is a placeholder.
        Text,
        // An attribute whose value is a placeholder.
        Attribute,
        // An element whose only content is ${qel.ignore}.
        Content
    };

    Kind kind = Kind::Text;
    // The text, or the element (its start tag), in each document.
    qelxml::Place first;
    qelxml::Place second;
    // For an attribute, its qualified name as written in each document.
    std::string name1;
    std::string name2;
};
