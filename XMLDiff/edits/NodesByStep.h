#pragma once

#include "edits/EditDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

// Finds a document's nodes by their edit paths. Each node is kept by its parent and last step, not by
// its whole path, so that a deep document does not keep a path as long as its depth for each node.
class NodesByStep
{
public:
    explicit NodesByStep(EditDocument& document);

    // The node at a path ("/": -1), or nothing.
    std::optional<std::int32_t> Find(const std::string& path) const;

private:
    static std::string Key(std::int32_t parent, const std::string& step);

    std::unordered_map<std::string, std::int32_t> _Nodes;
};
