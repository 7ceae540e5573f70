/*
 * Looks through a tree's nodes for the first placeholder that cannot be used and reports it as a
 * failure. ProblemOf picks the values to test by node type and leaves the judgement to the tree's
 * placeholder rules, while CheckPlaceholders adds the position.
 */
#include "placeholders/PlaceholderCheck.h"

#include "alignment/RuledValues.h"

namespace
{

// What is wrong with the placeholders of one node: its text, or its kept attributes' values.
std::string ProblemOf(const DocumentTree& tree, std::int32_t index)
{
    const PlaceholderValues& placeholders = tree.Rules()->PlaceholderRules();
    const TreeNode& node = tree.Node(index);
    if (node.Type() == SAXCharactersEventType)
        return placeholders.Problem(JoinedText(tree, node));
    if (node.Type() != SAXStartElementEventType)
        return std::string();
    // Attributes that KeptAttributes leaves out are not tested, so a malformed value there causes
    // no failure. The first problem found speaks for the node.
    for (const KeptAttribute& kept : KeptAttributes(tree, index))
        if (std::string problem = placeholders.Problem(kept.attribute.value); !problem.empty())
            return problem;
    return std::string();
}

} // namespace

std::optional<qelxml::Failure> CheckPlaceholders(const DocumentTree& tree, NodePlaces& places, const std::string& name)
{
    const std::int32_t count = static_cast<std::int32_t>(tree.Nodes().size());
    for (std::int32_t index = 0; index < count; ++index)
    {
        std::string problem = ProblemOf(tree, index);
        if (problem.empty())
            continue;
        // The place is asked for only once a problem is known, so a sound document needs no
        // position lookup.
        const qelxml::Place place = places.Of(index);
        qelxml::Failure failure;
        failure.document = 1;
        failure.name = name;
        failure.line = place.line;
        failure.column = place.column;
        failure.message = std::move(problem);
        failure.status = E_INVALIDARG;
        return failure;
    }
    return std::nullopt;
}
