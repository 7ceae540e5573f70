// Compares documents through the installed library, with qelxml::Compare and the classic entry point,
// and patches one with qelxml::Diff and qelxml::Apply.
#include <QelXmlTools/Compare.h>
#include <QelXmlTools/Edits.h>
#include <QelXmlTools/Merge.h>

#include <QelXmlTools/QELXMLDiff.h>
#include <QelXmlTools/QELXMLDiffOptions.h>

#include <cstdio>

namespace
{

// Gives 0 when the condition holds and 1 when it does not, so main can add the results up as a
// count of failures.
int Check(bool condition, const char* what)
{
    if (!condition)
        std::fprintf(stderr, "consumer: %s\n", what);
    return condition ? 0 : 1;
}

} // namespace

int main()
{
    // The two differ in prefix, attribute order, white space and a comment. Both prefixes are
    // bound to 'u', so the element names agree once prefixes are ignored.
    const char* first = "<p:a xmlns:p='u' y='2' x='1'>\n  <!-- note --><b/>\n</p:a>";
    const char* second = "<q:a xmlns:q='u' x='1' y='2'><b/></q:a>";

    qelxml::Options ignoreAll;
    ignoreAll.ignoreWhitespace = ignoreAll.ignorePrefix = ignoreAll.ignoreComments = true;
    ignoreAll.ignoreNsAttributes = ignoreAll.ignoreCData = true;
    int failures = Check(
        qelxml::Compare(qelxml::Document::Bytes(first, "first"), qelxml::Document::Bytes(second, "second"), ignoreAll)
                .verdict == qelxml::Verdict::Equivalent,
        "documents equal under all five options were reported as different");

    const qelxml::Comparison strict =
        qelxml::Compare(qelxml::Document::Bytes(first, "first"), qelxml::Document::Bytes(second, "second"));
    // The report writes the attributes sorted by name, x before xmlns:p before y, though the first
    // document has them in another order. It stops at the root tags, the first place where the two
    // differ.
    failures += Check(strict.verdict == qelxml::Verdict::Different &&
                          strict.ClassicReport() == "Files are different:\nfirst(1,1) : <p:a x=\"1\" "
                                                    "xmlns:p=\"u\" y=\"2\">\nsecond(1,1) : <q:a x=\"1\" "
                                                    "xmlns:q=\"u\" y=\"2\">\n",
                      "documents that differ in their prefix were reported as equal");

    const qelxml::Comparison broken =
        qelxml::Compare(qelxml::Document::Bytes("<a>", "broken"), qelxml::Document::Bytes(second, "second"));
    // The verdict is tested first, so that failure is read only when the comparison failed. "<a>"
    // fills columns 1 to 3, so the missing end tag shows at column 4.
    failures += Check(broken.verdict == qelxml::Verdict::Failed && broken.failure->document == 1 &&
                          broken.failure->line == 1 && broken.failure->column == 4,
                      "a document that is not well-formed did not fail where it breaks");

    const qelxml::EditScript edits =
        qelxml::Diff(qelxml::Document::Bytes("<a x='1'/>", "base"), qelxml::Document::Bytes("<a x='2'/>", "other"));
    // The copy is spaced differently from the base, and the expected bytes keep that spacing: the
    // patch may touch nothing but the value.
    const qelxml::Patched patched = qelxml::Apply(edits.edits, qelxml::Document::Bytes("<a  x='1' />", "copy"));
    failures += Check(patched.conflicts.empty() && patched.bytes == "<a  x='2' />",
                      "a patch did not turn x='1' into x='2' in place");

    // Ours changes x and theirs changes y, so the edits do not collide; the double space in ours
    // has to survive.
    const qelxml::Merged merged = qelxml::Merge(qelxml::Document::Bytes("<a x='1' y='1'/>", "base"),
                                                qelxml::Document::Bytes("<a x='2'  y='1'/>", "ours"),
                                                qelxml::Document::Bytes("<a x='1' y='2'/>", "theirs"));
    failures += Check(merged.conflicts.empty() && merged.bytes == "<a x='2'  y='2'/>",
                      "a merge did not carry theirs's y='2' onto ours");

    QELXMLDiff diff;
    QELXMLDiffOptions classicAll(1, 1, 1, 1, 1);
    // Starts at 0, so the 1 expected below has to come from the call.
    unsigned char equal = 0;
    failures += Check(diff.RunWithMemoryBuffers(first, second, classicAll, equal) == S_OK && equal == 1,
                      "the classic entry point reported equal documents as different");
    if (failures == 0)
        std::printf("consumer: the installed QelXmlTools works\n");
    return failures == 0 ? 0 : 1;
}
