/*
 * Keeps five flag bytes exactly as the caller gave them, so code that reads them must test for
 * non-zero, not for 1; copying takes over all five, and nothing changes a single flag afterwards.
 */
#include "QELXMLDiffOptions.h"

QELXMLDiffOptions::QELXMLDiffOptions(unsigned char ignoreWhiteSpace, unsigned char ignorePrefix,
                                     unsigned char ignoreComments, unsigned char ignoreNsAttributes,
                                     unsigned char ignoreCData)
    : _IgnoreWhiteSpace(ignoreWhiteSpace), _IgnorePrefix(ignorePrefix), _IgnoreComments(ignoreComments),
      _IgnoreNsAttributes(ignoreNsAttributes), _IgnoreCData(ignoreCData)
{
}

QELXMLDiffOptions::QELXMLDiffOptions(const QELXMLDiffOptions& other) = default;

QELXMLDiffOptions& QELXMLDiffOptions::operator=(const QELXMLDiffOptions& other) = default;

QELXMLDiffOptions::~QELXMLDiffOptions() = default;
