#pragma once

#include "ByteOrigin.h"
#include "QELIXMLSAX2Factory.h"
#include "QELISAXInputSource.h"
#include "StreamSpool.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// One operand: the name the tool shows, and where its bytes come from.
struct Document
{
    // The operand as given ("-" for standard input); the path the reader opens when origin is null.
    std::string name;
    // The bytes the tool reads itself (a stream, a file whose name is not UTF-8); null when the reader opens name.
    std::shared_ptr<ByteOrigin> origin;

    // True when the reader can open the document by path, the fastest way.
    bool ReadByPath() const noexcept { return origin == nullptr; }
    // A fresh source for one parse from its first byte, named as the operand.
    HRESULT MakeSource(const QELIXMLSAX2Factory_var& factory, QELISAXInputSource_var& source) const;
};

// The documents of one run. An operand "-", a named pipe, a device or a socket is a stream: it is read
// only as far as a parse asks, through a spool that keeps what was read in an unnamed temporary file, so
// that the same stream given twice, or parsed again to explain a failure, reads the same bytes. Operands
// naming the same stream share one spool. A file whose name is not UTF-8 is opened here, by its bytes.
class DocumentSet
{
public:
    DocumentSet() = default;
    DocumentSet(const DocumentSet&) = delete;
    DocumentSet& operator=(const DocumentSet&) = delete;

    // Makes one document per operand; on failure sets problem (a message line without the program name).
    bool Prepare(const std::vector<std::string>& operands, std::string& problem);
    // The documents, in operand order.
    const std::vector<Document>& Documents() const noexcept { return _Documents; }

private:
    // What tells two streams apart: standard input, or the file system's device and inode numbers.
    struct StreamKey
    {
        bool standardInput = false;
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;

        bool operator==(const StreamKey& other) const noexcept;
    };

    bool AttachStream(Document& document, const StreamKey& key, std::string& problem);
    static bool OpenSpool(const Document& document, std::shared_ptr<StreamSpool>& spool, std::string& problem);

    std::vector<std::pair<StreamKey, std::shared_ptr<StreamSpool>>> _Spools;
    std::vector<Document> _Documents;
};
