// Loads libQelXmlTools by path while memory runs out at each allocation of its load in turn:
// the registrations it makes while loading must not end the process; the library then compares,
// or fails with a status, and once loaded with memory enough it compares as ever.
#include "runtime/QELStatus.h"
#include "support/FailingAllocation.h"
#include "support/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace
{

// A fresh process loads the library while allocation failAt fails: 0 when no allocation
// failed and the library compared, 10 when one failed and the process went on to its end.
int LoadInChild(long failAt)
{
    ArmAllocationFailure(failAt);
    LoadedLibrary library;
    const bool failed = DisarmAllocationFailure();
    if (!library.IsLoaded())
        return 2;
    unsigned char result = 7;
    const HRESULT status = library.Compare("<a x='1'>t</a>", "<a  x='1'>t</a>", result);
    if (failed)
        return 10;
    return status == S_OK && result == 1 ? 0 : 1;
}

TEST(LibraryLoadOutOfMemory, EachFailingAllocationOfTheLoadLeavesTheProcessRunning)
{
    for (long failAt = 1; failAt < 10000; ++failAt)
    {
        SCOPED_TRACE(testing::Message() << "allocation " << failAt);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(LoadInChild(failAt));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 10) << WEXITSTATUS(status);
        if (WEXITSTATUS(status) == 0)
            return;
    }
    FAIL() << "the load never ran without a failing allocation";
}

} // namespace
