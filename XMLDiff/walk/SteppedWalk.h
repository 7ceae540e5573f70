#pragma once

#include "QELXMLDiffOptions.h"
#include "SAXEventList.h"
#include "runtime/QELStatus.h"
#include "sax/QELISAXInputSource.h"
#include "string/QELUnicodeString.h"
#include "walk/WalkOutcome.h"

// The walk of two recorded lists to their first difference when a caller's own source
// takes part: such a source is asked for its document's name on every step, and may
// change the options as it is asked, so every step reads them again and makes the
// joined text of a run before it compares. The relaxations are taken from the options anew
// at each step: for the cursors, then for the comparison once the sources were asked.
class SteppedWalk
{
public:
    SteppedWalk(const SAXEventList& list1, const SAXEventList& list2, const QELISAXInputSource_var& source1,
                const QELISAXInputSource_var& source2, const QELXMLDiffOptions& options) noexcept
        : _List1(list1), _List2(list2), _Source1(source1), _Source2(source2), _Options(options)
    {
    }

    // Walks until the first difference or the end of both lists, filling outcome.
    // Returns the status of the last step.
    HRESULT Run(WalkOutcome& outcome);
    // The names the sources gave when last asked.
    const QELUnicodeString& Name1() const noexcept { return _Name1; }
    const QELUnicodeString& Name2() const noexcept { return _Name2; }

private:
    // Asks a source for its system id; the status is ignored, as a source that writes
    // nothing names its document with an empty string.
    static void AskName(const QELISAXInputSource_var& source, QELUnicodeString& name);

    const SAXEventList& _List1;
    const SAXEventList& _List2;
    const QELISAXInputSource_var& _Source1;
    const QELISAXInputSource_var& _Source2;
    const QELXMLDiffOptions& _Options;
    QELUnicodeString _Name1;
    QELUnicodeString _Name2;
};
