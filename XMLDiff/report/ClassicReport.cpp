/*
 * Builds the classic report's two messages as strings and returns them; names and nodes go through
 * the same NUL cut, which keeps a piece without a NUL whole because substr accepts npos as its
 * length.
 */
#include "report/ClassicReport.h"

namespace
{

// The piece up to its first NUL byte.
std::string_view UpToNul(std::string_view piece) { return piece.substr(0, piece.find('\0')); }

void AppendSide(std::string& report, const ReportedNode& side)
{
    report += UpToNul(side.name);
    report += '(';
    report += std::to_string(side.line);
    report += ',';
    report += std::to_string(side.column);
    report += ") : ";
    report += UpToNul(side.node);
    report += '\n';
}

} // namespace

std::string ClassicDifferenceReport(const ReportedNode& first, const ReportedNode& second)
{
    std::string report = "Files are different:\n";
    AppendSide(report, first);
    AppendSide(report, second);
    return report;
}

std::string ClassicCountReport(std::string_view longer, std::string_view exhausted)
{
    std::string report;
    report += UpToNul(longer);
    report += " contains more XML nodes than ";
    report += UpToNul(exhausted);
    return report;
}
