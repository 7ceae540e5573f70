#pragma once

// Which marks inside a text do not break it, as the comparison reads texts: with them skipped, the
// characters on both sides are one text.
struct TextJoins
{
    bool comments = false;
    bool cdataMarks = false;
};
