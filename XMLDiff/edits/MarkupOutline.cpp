/*
 * Walks markup once from left to right and lists the nodes that lie outside every element. Each
 * turn of the loop takes one piece, which is a text run, comment, CDATA section, processing
 * instruction or tag, and moves past its end. Only tags change the depth, and a piece is recorded
 * only at depth 0.
 */
#include "edits/MarkupOutline.h"

namespace
{
// The end of the tag that starts at at: past its '>', quotes respected.
std::size_t TagEnd(std::string_view markup, std::size_t at)
{
    // A '>' inside quotes does not end the tag: in <a b=">"> the one at offset 6 is skipped and
    // the result is 9.
    char quote = 0;
    for (; at < markup.size(); ++at)
    {
        const char c = markup[at];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return at + 1;
    }
    return markup.size();
}

std::size_t PastMark(std::string_view markup, std::size_t at, std::string_view close)
{
    const std::size_t end = markup.find(close, at);
    return end == std::string_view::npos ? markup.size() : end + close.size();
}
} // namespace

std::vector<MarkupNode> TopLevelNodes(std::string_view markup)
{
    std::vector<MarkupNode> nodes;
    int depth = 0;
    for (std::size_t at = 0; at < markup.size();)
    {
        MarkupNode node;
        node.begin = at;
        std::size_t next = 0;
        if (markup[at] != '<')
        {
            next = markup.find('<', at);
            next = next == std::string_view::npos ? markup.size() : next;
        }
        else if (markup.compare(at, 4, "<!--") == 0)
        {
            node.kind = MarkupNode::Kind::Other;
            next = PastMark(markup, at, "-->");
        }
        else if (markup.compare(at, 9, "<![CDATA[") == 0)
            next = PastMark(markup, at, "]]>");
        else if (markup.compare(at, 2, "<?") == 0)
        {
            node.kind = MarkupNode::Kind::Other;
            next = PastMark(markup, at, "?>");
        }
        else
        {
            node.kind = MarkupNode::Kind::Element;
            next = TagEnd(markup, at);
            // The depth falls before the test below and rises after it, so an element is recorded
            // at its parent's depth and its content is not. For "a<b>c</b>d" the nodes begin at 0,
            // 1 and 9.
            const bool closing = markup.compare(at, 2, "</") == 0;
            const bool empty = next >= 2 && markup[next - 2] == '/';
            if (closing)
                --depth;
            if (depth == 0 && !closing)
                nodes.push_back(node);
            if (!closing && !empty)
                ++depth;
            at = next;
            continue;
        }
        // Texts of an element's content join whatever is around them there, not at the top.
        if (depth == 0 &&
            (nodes.empty() || node.kind != MarkupNode::Kind::Text || nodes.back().kind != MarkupNode::Kind::Text))
            nodes.push_back(node);
        at = next;
    }
    return nodes;
}
