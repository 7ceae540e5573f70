#pragma once

#include "QELXMLDiffOptions.h"

namespace qelxml
{
struct Options;
}

// The five relaxations of one comparison as the cursor, the walks, the trees and the windows read
// them: a value taken once from the caller's options, which those parts never change.
struct Relaxations
{
    bool ignoreWhiteSpace = false;
    bool ignorePrefix = false;
    bool ignoreComments = false;
    bool ignoreNsAttributes = false;
    bool ignoreCData = false;

    // The relaxations that options set as they stand now.
    static Relaxations Of(const QELXMLDiffOptions& options) noexcept
    {
        Relaxations relaxations;
        relaxations.ignoreWhiteSpace = options.IgnoreWhiteSpace() != 0;
        relaxations.ignorePrefix = options.IgnorePrefix() != 0;
        relaxations.ignoreComments = options.IgnoreComments() != 0;
        relaxations.ignoreNsAttributes = options.IgnoreNsAttributes() != 0;
        relaxations.ignoreCData = options.IgnoreCData() != 0;
        return relaxations;
    }

    // The relaxations that the library's own options ask for.
    static Relaxations Of(const qelxml::Options& options) noexcept;

    // The classic options object for the recorder, which keeps the options it records under.
    QELXMLDiffOptions Classic() const
    {
        return QELXMLDiffOptions(ignoreWhiteSpace, ignorePrefix, ignoreComments, ignoreNsAttributes, ignoreCData);
    }
};
