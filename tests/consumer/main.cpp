// Compares two documents through the installed library and checks status, result and report.
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"

#include <cstdio>

namespace
{

int Check(bool condition, const char* what)
{
    if (!condition)
        std::fprintf(stderr, "consumer: %s\n", what);
    return condition ? 0 : 1;
}

} // namespace

int main()
{
    QELXMLDiff diff;
    QELXMLDiffOptions ignoreAll(1, 1, 1, 1, 1);
    QELXMLDiffOptions strict(0, 0, 0, 0, 0);
    const QELUnicodeString first("<p:a xmlns:p='u' y='2' x='1'>\n  <!-- note --><b/>\n</p:a>");
    const QELUnicodeString second("<q:a xmlns:q='u' x='1' y='2'><b/></q:a>");

    unsigned char equal = 0;
    int failures = Check(diff.RunWithMemoryBuffers(first, second, ignoreAll, equal) == S_OK && equal == 1,
                         "documents equal under all five options were reported as different");

    equal = 1;
    std::printf("expected report: ");
    std::fflush(stdout);
    failures += Check(diff.RunWithMemoryBuffers(first, second, strict, equal) == S_OK && equal == 0,
                      "documents that differ in their prefix were reported as equal");
    std::printf("\n");

    failures += Check(QELFailed(diff.RunWithMemoryBuffers("<a>", second, ignoreAll, equal)),
                      "a document that is not well-formed did not fail");
    if (failures == 0)
        std::printf("consumer: the installed QelXmlTools works\n");
    return failures == 0 ? 0 : 1;
}
