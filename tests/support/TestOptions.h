#pragma once

#include "QELXMLDiffOptions.h"

#include <QelXmlTools/Compare.h>

#include <cstddef>

// Option sets for tests: one bit per relaxation, in the constructor's order.
constexpr unsigned WS = 1;
constexpr unsigned PREFIX = 2;
constexpr unsigned COMMENTS = 4;
constexpr unsigned NSATTR = 8;
constexpr unsigned CDATA = 16;
constexpr unsigned ALL = WS | PREFIX | COMMENTS | NSATTR | CDATA;

// The options whose bits are set in flags, each set one as the byte 1.
inline QELXMLDiffOptions Options(unsigned flags)
{
    return QELXMLDiffOptions((flags & WS) ? 1 : 0, (flags & PREFIX) ? 1 : 0, (flags & COMMENTS) ? 1 : 0,
                             (flags & NSATTR) ? 1 : 0, (flags & CDATA) ? 1 : 0);
}

// Every comparison strict.
inline QELXMLDiffOptions NoOptions() { return Options(0); }

// qelxml::Compare's options with the relaxations whose bits are set in flags.
inline qelxml::Options CompareOptions(unsigned flags, std::size_t maxDifferences = 1)
{
    qelxml::Options options;
    options.ignoreWhitespace = (flags & WS) != 0;
    options.ignorePrefix = (flags & PREFIX) != 0;
    options.ignoreComments = (flags & COMMENTS) != 0;
    options.ignoreNsAttributes = (flags & NSATTR) != 0;
    options.ignoreCData = (flags & CDATA) != 0;
    options.maxDifferences = maxDifferences;
    return options;
}
