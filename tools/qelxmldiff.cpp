// qelxmldiff: compares two XML documents with qelxml::Compare and prints the classic report, diff style.
#include "CommandLine.h"
#include "PairComparison.h"
#include "ToolOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace
{

constexpr const char* kUsage = "usage: qelxmldiff [OPTION]... FILE1 FILE2\n";

constexpr const char* kHelp =
    "Usage: qelxmldiff [OPTION]... FILE1 FILE2\n"
    "Compare two XML documents and print the first place where they differ.\n"
    "Attribute order never counts.\n"
    "\n"
    "  -w, --ignore-whitespace     skip text that is empty or white space only\n"
    "  -p, --ignore-prefix         compare names by namespace URI and local name,\n"
    "                              not by prefix\n"
    "  -c, --ignore-comments       skip comments\n"
    "  -n, --ignore-ns-attributes  leave namespace declarations out of the attributes\n"
    "  -d, --ignore-cdata          skip the start and end marks of CDATA sections\n"
    "  -a, --ignore-all            all five of the above\n"
    "  -q, -s, --quiet, --silent   print no report; the exit status tells\n"
    "      --threads N             1: compare on one thread; 2 (the default): parse\n"
    "                              each document on a thread of its own, holding\n"
    "                              neither whole\n"
    "  -h, --help                  print this help and exit\n"
    "  -V, --version               print the version and exit\n"
    "\n"
    "Short options combine (-wc); long options may be abbreviated; -- ends the\n"
    "options. A FILE of - is standard input, named \"-\" in the report and in\n"
    "messages. Standard input, a named pipe or a device is read only as far as\n"
    "the comparison needs; what was read is kept in an unnamed file in $TMPDIR\n"
    "(or /tmp), so that the same stream can be read again.\n"
    "\n"
    "The report on standard output is either\n"
    "  Files are different:\n"
    "  FILE1(LINE,COLUMN) : NODE1\n"
    "  FILE2(LINE,COLUMN) : NODE2\n"
    "or, when one document has nodes left after the other ended,\n"
    "  FILE contains more XML nodes than OTHER\n"
    "Problems go to standard error, one line each: qelxmldiff: FILE:LINE:COLUMN: ...\n"
    "\n"
    "Exit status: 0 if the documents are equivalent, 1 if they differ, 2 if there\n"
    "was trouble (a usage error, a file that cannot be read, a document that is\n"
    "not well-formed, an unsupported encoding, any other failure).\n"
    "\n"
    "Example:\n"
    "  qelxmldiff -a examples/order-v1.xml examples/order-v2.xml\n";

int UsageError(const std::string& problem)
{
    PrintProblem(problem);
    std::fputs(kUsage, stderr);
    std::fputs("Try 'qelxmldiff --help' for more information.\n", stderr);
    return kExitTrouble;
}

// Points closed standard descriptors at /dev/null, so that no file the tool opens takes their place.
void KeepStandardDescriptorsOpen()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
}

int RunTool(const std::vector<std::string>& arguments)
{
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action)
    {
    case CommandAction::UsageError: return UsageError(line.problem);
    case CommandAction::Help: std::fputs(kHelp, stdout); return FinishOutput(kExitEqual);
    case CommandAction::Version: std::fputs("qelxmldiff " QEL_VERSION "\n", stdout); return FinishOutput(kExitEqual);
    case CommandAction::Compare: break;
    }
    return ComparePair(line);
}

} // namespace

int main(int argc, char** argv)
{
    KeepStandardDescriptorsOpen();
    // Each document's parse frees the buffers the next one takes again: handing the top of the
    // heap back to the system in between costs a small pair more than its comparison.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    try
    {
        return RunTool(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    }
    catch (const std::exception& error)
    {
        PrintProblem(std::string("internal error: ") + error.what());
        return kExitTrouble;
    }
}
