#pragma once

#include "TemporaryFile.h"

#include <string>
#include <vector>

// One operand: the name the tool shows, and the path the reader opens.
struct Document
{
    // The operand as given ("-" for standard input).
    std::string name;
    // The file to read: the operand itself, or the copy of standard input.
    std::string path;
    // True when path is the copy of standard input, named "-".
    bool fromStandardInput = false;
};

// The documents of one run. An operand "-" is read from standard input into a temporary file, once even
// when both operands are "-"; the file lives as long as this object and is also removed when the process
// is ended by SIGHUP, SIGINT or SIGTERM.
class DocumentSet
{
public:
    DocumentSet() = default;
    DocumentSet(const DocumentSet&) = delete;
    DocumentSet& operator=(const DocumentSet&) = delete;
    ~DocumentSet();

    // Makes one document per operand; on failure sets problem (a message line without the program name).
    bool Prepare(const std::vector<std::string>& operands, std::string& problem);
    // The documents, in operand order.
    const std::vector<Document>& Documents() const noexcept { return _Documents; }

private:
    bool CopyStandardInput(std::string& problem);

    TemporaryFile _StandardInput;
    std::vector<Document> _Documents;
};
