// The page in a real browser: headless Chromium loads the examples' order pair, runs the page's
// script without a console message, and takes the screenshot the README shows. Skipped where
// Chromium is not installed.
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{

std::string FindChromium()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path == nullptr ? "" : path);
    for (std::string folder; std::getline(folders, folder, ':');)
        for (const char* name : {"chromium", "chromium-browser"})
            if (access((folder + "/" + name).c_str(), X_OK) == 0)
                return folder + "/" + name;
    return std::string();
}

class HtmlBrowser : public testing::Test
{
protected:
    void SetUp() override
    {
        _Chromium = FindChromium();
        if (_Chromium.empty())
            GTEST_SKIP() << "chromium is not installed";
        ASSERT_FALSE(_Scratch.Path().empty());
        ProcessSpec tool;
        tool.program = QELXMLDIFF_PATH;
        tool.arguments = {"--format=html",        "-a", "-o", _Scratch.PathOf("order.html"), "examples/order-v1.xml",
                          "examples/order-v2.xml"};
        tool.workingDirectory = QEL_SOURCE_DIR;
        ASSERT_EQ(RunProcess(tool).exitCode, 1);
    }

    // Chromium on the page with a profile of its own, nothing fetched, no use of /dev/shm (small in
    // containers) and no sandbox only as root (where it refuses to start with one).
    ProcessResult Browse(std::vector<std::string> arguments, const std::string& fragment = std::string())
    {
        ProcessSpec browser;
        browser.program = _Chromium;
        browser.arguments = {"--headless",
                             "--disable-gpu",
                             "--no-first-run",
                             "--disable-background-networking",
                             "--disable-component-update",
                             "--disable-sync",
                             "--disable-dev-shm-usage",
                             "--enable-logging=stderr",
                             "--v=0",
                             "--user-data-dir=" + _Scratch.PathOf("profile-" + std::to_string(++_Runs))};
        if (geteuid() == 0)
            browser.arguments.push_back("--no-sandbox");
        browser.arguments.insert(browser.arguments.end(), arguments.begin(), arguments.end());
        browser.arguments.push_back("file://" + _Scratch.PathOf("order.html") + fragment);
        return RunProcess(browser);
    }

    std::string _Chromium;
    ScratchDirectory _Scratch{"qelxmldiff-browser"};
    int _Runs = 0;
};

TEST_F(HtmlBrowser, ThePageRunsItsScriptWithoutConsoleMessages)
{
    const ProcessResult result = Browse({"--dump-dom"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("data-script=\"ready\""), std::string::npos) << result.out.substr(0, 2000);
    EXPECT_EQ(result.out.find("data-script-error="), std::string::npos);
    EXPECT_EQ(result.err.find(":CONSOLE"), std::string::npos) << result.err;
}

TEST_F(HtmlBrowser, ALinkToAMarkOpensAtItsDifference)
{
    // The same selection as the keys n and p make: the list row and both marked lines lit.
    const ProcessResult result = Browse({"--dump-dom"}, "#d1-2");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("<tr class=\"difference current\""), std::string::npos) << result.out.substr(0, 2000);
    std::size_t litLines = 0;
    for (std::size_t at = 0; (at = result.out.find("<tr class=\"line marked current\"", at)) != std::string::npos; ++at)
        ++litLines;
    EXPECT_EQ(litLines, 2u);
    EXPECT_EQ(result.err.find(":CONSOLE"), std::string::npos) << result.err;
}

TEST_F(HtmlBrowser, AScreenshotIsTaken)
{
    const ProcessResult result =
        Browse({"--window-size=1280,720", "--hide-scrollbars", "--screenshot=" QEL_SCREENSHOT});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::ifstream shot(QEL_SCREENSHOT, std::ios::binary);
    std::string head(8, '\0');
    shot.read(&head[0], 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    shot.seekg(0, std::ios::end);
    EXPECT_GT(shot.tellg(), 10000);
}

} // namespace
