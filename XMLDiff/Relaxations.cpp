/*
 * Copies the library's own option flags one by one; defined here, it leaves the header needing
 * only a forward declaration of qelxml::Options.
 */
#include "Relaxations.h"

#include <QelXmlTools/Compare.h>

Relaxations Relaxations::Of(const qelxml::Options& options) noexcept
{
    Relaxations relaxations;
    relaxations.ignoreWhiteSpace = options.ignoreWhitespace;
    relaxations.ignorePrefix = options.ignorePrefix;
    relaxations.ignoreComments = options.ignoreComments;
    relaxations.ignoreNsAttributes = options.ignoreNsAttributes;
    relaxations.ignoreCData = options.ignoreCData;
    return relaxations;
}
