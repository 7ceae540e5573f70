#pragma once

#include "QELXMLToolsExport.h"

// The five relaxations of one comparison; any non-zero byte counts as set.
class QEL_XMLTOOLS_API QELXMLDiffOptions
{
public:
    // Stores each flag unchanged, in this order.
    QELXMLDiffOptions(unsigned char ignoreWhiteSpace, unsigned char ignorePrefix, unsigned char ignoreComments,
                      unsigned char ignoreNsAttributes, unsigned char ignoreCData);
    // Copies the five flags.
    QELXMLDiffOptions(const QELXMLDiffOptions& other);
    // Copies the five flags.
    QELXMLDiffOptions& operator=(const QELXMLDiffOptions& other);
    virtual ~QELXMLDiffOptions();

    // Skip text that is empty or white space only.
    unsigned char IgnoreWhiteSpace() const { return _IgnoreWhiteSpace; }
    // Compare element and attribute names by namespace URI and local name, not by prefix.
    unsigned char IgnorePrefix() const { return _IgnorePrefix; }
    // Skip comments.
    unsigned char IgnoreComments() const { return _IgnoreComments; }
    // Leave namespace declarations out of the attributes.
    unsigned char IgnoreNsAttributes() const { return _IgnoreNsAttributes; }
    // Skip the start and end marks of CDATA sections.
    unsigned char IgnoreCData() const { return _IgnoreCData; }

private:
    unsigned char _IgnoreWhiteSpace;
    unsigned char _IgnorePrefix;
    unsigned char _IgnoreComments;
    unsigned char _IgnoreNsAttributes;
    unsigned char _IgnoreCData;
};
