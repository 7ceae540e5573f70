// Fuzz target: the patch of two documents applied to the first gives the second.
//
// Input layout, as fuzz_compare's so that its inputs serve here too: byte 0 chooses the options
// (bits 0-4: ignore white space, prefixes, comments, namespace declarations, CDATA marks; bit 5: the
// children of every element pair in any order by their attribute id; bit 6: in any order by their
// content), the rest is document 1, then kSeparator, then document 2; without a separator document 2
// is document 1.
//
// Checked on every call where both documents can be read: applying Diff's edits to document 1 makes
// every edit, without a conflict, and gives a document that Compare finds equivalent to document 2
// under the same options; the bytes before the first edited node and after the last are document 1's.
// Not where document 2 declares entities: the markup a patch takes from it holds their references as
// written, which document 1 need not declare.

#include "fuzz/FuzzOptions.h"
#include "fuzz/FuzzSupport.h"

#include <QelXmlTools/Compare.h>
#include <QelXmlTools/Edits.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
const std::string kSeparator = "\n====\n";

qelxml::Options OptionsOf(std::uint8_t bits)
{
    qelxml::Options options = QelFuzzRules(bits);
    options.maxDifferences = 0;
    return options;
}

std::string Listed(const qelxml::Comparison& comparison)
{
    std::string text;
    for (const qelxml::Difference& difference : comparison.differences)
        text += std::string(qelxml::KindName(difference.kind)) + " " +
                (difference.first ? difference.first->path : std::string("-")) + " | " +
                (difference.second ? difference.second->path : std::string("-")) + "\n";
    if (comparison.failure)
        text += "failure: " + comparison.failure->message + "\n";
    return text;
}

void CheckUntouchedEnds(const std::string& base, const qelxml::EditScript& script, const std::string& patched)
{
    if (script.edits.empty())
    {
        QEL_FUZZ_CHECK(patched == base, "no edits, yet the bytes changed");
        return;
    }
    std::uint64_t first = base.size();
    std::uint64_t last = 0;
    for (const qelxml::Edit& edit : script.edits)
    {
        first = std::min(first, edit.range.begin);
        last = std::max(last, edit.range.end);
    }
    QEL_FUZZ_CHECK(patched.compare(0, first, base, 0, first) == 0, "the bytes before the first edit changed");
    const std::size_t tail = base.size() - last;
    QEL_FUZZ_CHECK(patched.size() >= tail && patched.compare(patched.size() - tail, tail, base, last, tail) == 0,
                   "the bytes after the last edit changed");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qelxml::Options options = OptionsOf(data[0]);
    const std::string rest = QelFuzzBytes(data + 1, size - 1);
    const std::size_t split = rest.find(kSeparator);
    const std::string bytes1 = rest.substr(0, split);
    const std::string bytes2 = split == std::string::npos ? bytes1 : rest.substr(split + kSeparator.size());
    if (bytes2.find("<!ENTITY") != std::string::npos)
        return 0;
    const qelxml::Document base = qelxml::Document::Bytes(bytes1, "base");
    const qelxml::Document other = qelxml::Document::Bytes(bytes2, "other");
    const qelxml::EditScript script = qelxml::Diff(base, other, options);
    if (script.failure)
    {
        QEL_FUZZ_CHECK(script.edits.empty(), "a failure with edits");
        return 0;
    }
    const qelxml::Patched patched = qelxml::Apply(script.edits, base, options);
    QEL_FUZZ_CHECK(!patched.failure, "the base could not be read again: " + patched.failure->message);
    QEL_FUZZ_CHECK(patched.conflicts.empty(), "a conflict applying to the base: " + patched.conflicts[0].target + ": " +
                                                  patched.conflicts[0].reason);
    QEL_FUZZ_CHECK(patched.applied == script.edits.size(), "not every edit applied");
    const qelxml::Comparison comparison =
        qelxml::Compare(qelxml::Document::Bytes(patched.bytes, "patched"), other, options);
    QEL_FUZZ_CHECK(comparison.verdict == qelxml::Verdict::Equivalent,
                   "the patched base is not the other document:\n" + patched.bytes + "\n" + Listed(comparison));
    CheckUntouchedEnds(bytes1, script, patched.bytes);
    return 0;
}
