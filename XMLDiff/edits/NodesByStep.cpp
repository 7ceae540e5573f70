/*
 * Indexes a document's nodes by parent and step, then resolves a path by walking down from parent
 * -1, one lookup per step.
 */
#include "edits/NodesByStep.h"

NodesByStep::NodesByStep(EditDocument& document)
{
    const DocumentTree& tree = document.Tree();
    const auto count = static_cast<std::int32_t>(tree.Nodes().size());
    // A CDATA mark shares its text's path.
    for (std::int32_t node = 0; node < count; ++node)
        if (tree.Node(node).Type() != SAXStartCDATAEventType && tree.Node(node).Type() != SAXEndCDATAEventType)
            _Nodes.emplace(Key(tree.Node(node).parent, document.Paths().StepOf(node)), node);
}

std::string NodesByStep::Key(std::int32_t parent, const std::string& step)
{
    // The number ends at the first ':', so different pairs never give the same key, whatever the
    // step holds.
    return std::to_string(parent) + ':' + step;
}

std::optional<std::int32_t> NodesByStep::Find(const std::string& path) const
{
    if (path == "/")
        return -1;
    if (path.empty() || path[0] != '/')
        return std::nullopt;
    std::int32_t parent = -1;
    std::size_t from = 0;
    while (from < path.size())
    {
        // A key's quoted value may hold a '/': each later '/' is tried as the end of the step.
        std::size_t end = from;
        std::optional<std::int32_t> child;
        while (!child && end != std::string::npos)
        {
            end = path.find('/', end + 1);
            // With a step "k=x/y", the path "/k=x/y/b" is tried first as "k=x", then as "k=x/y".
            const auto found = _Nodes.find(Key(parent, path.substr(from + 1, end - from - 1)));
            if (found != _Nodes.end())
                child = found->second;
        }
        if (!child)
            return std::nullopt;
        parent = *child;
        from = end == std::string::npos ? path.size() : end;
    }
    return parent;
}
