// Compares the two example orders with qelxml::Compare and prints what differs, where.
//
//     build/bin/compare_orders examples/order-v1.xml examples/order-v2.xml
#include <QelXmlTools/Compare.h>

#include <cstdio>

// Turns one comparison of two XML files into text and an exit status. Equivalent documents give 0,
// a difference 1, and a wrong argument count or a failed comparison 2, so a script can tell them
// apart. Results go to stdout, usage and failures to stderr.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: compare_orders FILE1 FILE2\n");
        return 2;
    }
    qelxml::Options options;
    // With prefixes and declarations both ignored, <a:x xmlns:a="u"/> equals <b:x xmlns:b="u"/>.
    // maxDifferences keeps its default of 1, so at most one difference is listed.
    options.ignoreWhitespace = options.ignorePrefix = options.ignoreComments = true;
    options.ignoreNsAttributes = options.ignoreCData = true;

    const qelxml::Comparison comparison =
        qelxml::Compare(qelxml::Document::File(argv[1]), qelxml::Document::File(argv[2]), options);
    switch (comparison.verdict)
    {
    case qelxml::Verdict::Equivalent: std::printf("equivalent\n"); return 0;
    case qelxml::Verdict::Failed:
    {
        // failure is set only under this verdict, so don't dereference it in the other cases.
        const qelxml::Failure& failure = *comparison.failure;
        // Line and column print as 0:0 when the position is not known.
        std::fprintf(stderr, "%s:%u:%u: %s\n", failure.name.c_str(), failure.line, failure.column,
                     failure.message.c_str());
        return 2;
    }
    case qelxml::Verdict::Different: break;
    }
    for (const qelxml::Difference& difference : comparison.differences)
    {
        std::printf("%s at %s\n", qelxml::KindName(difference.kind), difference.first->path.c_str());
        std::printf("  %s:%u:%u: %s\n", comparison.firstName.c_str(), difference.first->line, difference.first->column,
                    difference.first->node.c_str());
        std::printf("  %s:%u:%u: %s\n", comparison.secondName.c_str(), difference.second->line,
                    difference.second->column, difference.second->node.c_str());
    }
    return 1;
}
