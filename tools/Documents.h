#pragma once

#include "TemporaryFile.h"

#include <memory>
#include <string>
#include <vector>

// One operand: the name the tool shows, and the path the reader opens.
struct Document
{
    // The operand as given ("-" for standard input).
    std::string name;
    // The file to read: the operand itself, or a copy of what it streamed.
    std::string path;
    // True when path is a copy (of standard input, or of a pipe or device that can be read only once).
    bool spooled = false;
};

// The documents of one run. An operand "-" is read from standard input into a temporary file, once even
// when both operands are "-"; so is a named pipe or a device, which can be read only once while a failing
// document is read twice (to compare, then to explain the failure). The copies live as long as this object
// and are also removed when the process is ended by SIGHUP, SIGINT or SIGTERM.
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
    bool CopyStream(Document& document, std::string& problem);

    TemporaryFile _StandardInput;
    std::vector<std::unique_ptr<TemporaryFile>> _StreamCopies;
    std::vector<Document> _Documents;
};
