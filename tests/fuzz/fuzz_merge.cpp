// Fuzz target: the three-way merge of a base and two changed copies.
//
// Input layout, as fuzz_patch's so that its inputs serve here too: byte 0 chooses the options (bits
// 0-4: ignore white space, prefixes, comments, namespace declarations, CDATA marks; bit 5: the children
// of every element pair in any order by their attribute id; bit 6: in any order by their content; bit
// 7: conflicts written as processing instructions), the rest is the base, ours and theirs separated by
// kSeparator; a copy that is missing is the base.
//
// Checked on every call where the documents can be read: a theirs that changed nothing gives ours byte
// for byte; an ours that changed nothing gives a clean merge, the bytes of theirs's patch applied to the
// base; a failure leaves no bytes.

#include "fuzz/FuzzOptions.h"
#include "fuzz/FuzzSupport.h"

#include <QelXmlTools/Edits.h>
#include <QelXmlTools/Merge.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const std::string kSeparator = "\n====\n";

qelxml::MergeOptions OptionsOf(std::uint8_t bits)
{
    qelxml::MergeOptions options;
    options.comparison = QelFuzzRules(bits);
    if ((bits & 128) != 0)
        options.style = qelxml::ConflictStyle::Xml;
    return options;
}

std::vector<std::string> Parts(const std::string& rest)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (parts.size() < 2)
    {
        const std::size_t split = rest.find(kSeparator, from);
        if (split == std::string::npos)
            break;
        parts.push_back(rest.substr(from, split - from));
        from = split + kSeparator.size();
    }
    parts.push_back(rest.substr(from));
    while (parts.size() < 3)
        parts.push_back(parts.front());
    return parts;
}

qelxml::Merged MergeParts(const std::string& base, const std::string& ours, const std::string& theirs,
                          const qelxml::MergeOptions& options)
{
    return qelxml::Merge(qelxml::Document::Bytes(base, "base"), qelxml::Document::Bytes(ours, "ours"),
                         qelxml::Document::Bytes(theirs, "theirs"), options);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qelxml::MergeOptions options = OptionsOf(data[0]);
    const std::vector<std::string> parts = Parts(QelFuzzBytes(data + 1, size - 1));
    const qelxml::Merged merged = MergeParts(parts[0], parts[1], parts[2], options);
    if (merged.failure)
    {
        QEL_FUZZ_CHECK(merged.bytes.empty() && merged.conflicts.empty(), "a failure with bytes or conflicts");
        return 0;
    }
    const qelxml::Merged oursAlone = MergeParts(parts[0], parts[1], parts[0], options);
    QEL_FUZZ_CHECK(!oursAlone.failure && oursAlone.conflicts.empty() && oursAlone.bytes == parts[1],
                   "a theirs that changed nothing did not give ours:\n" + oursAlone.bytes);
    const qelxml::Merged theirsAlone = MergeParts(parts[0], parts[0], parts[2], options);
    QEL_FUZZ_CHECK(!theirsAlone.failure && theirsAlone.conflicts.empty(),
                   "an ours that changed nothing conflicts: " +
                       (theirsAlone.conflicts.empty() ? std::string() : theirsAlone.conflicts[0].reason));
    // Carried onto an unchanged ours, theirs's edits are the patch of base and theirs, applied to base.
    const qelxml::Document base = qelxml::Document::Bytes(parts[0], "base");
    const qelxml::EditScript script =
        qelxml::Diff(base, qelxml::Document::Bytes(parts[2], "theirs"), options.comparison);
    const qelxml::Patched patched = qelxml::Apply(script.edits, base, options.comparison);
    QEL_FUZZ_CHECK(theirsAlone.bytes == patched.bytes, "an ours that changed nothing did not take theirs's patch:\n" +
                                                           theirsAlone.bytes + "\n" + patched.bytes);
    return 0;
}
