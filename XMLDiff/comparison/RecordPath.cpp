#include "comparison/RecordPath.h"

#include "events/SAXEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartElementEvent.h"

#include <vector>

namespace
{

class RecordPathFinder
{
public:
    RecordPathFinder(const SAXEventList& list, int position) : _Entries(list.Entries()), _Position(position) {}

    std::string Find()
    {
        const SAXEvent* target = At(_Position);
        if (target == nullptr)
            return "/";
        std::vector<int> open = OpenElements(target);
        std::string path;
        int parentStart = 0;
        for (int start : open)
        {
            const auto& element = static_cast<const SAXStartElementEvent&>(*At(start));
            path += '/';
            AppendStep(path, element.GetQName().ToUTF8(), CountBefore(parentStart, start, element));
            parentStart = start;
        }
        const SAXEventType type = target->GetType();
        if (type == SAXStartElementEventType || type == SAXEndElementEventType)
            return path;
        path += '/';
        AppendLeaf(path, *target, parentStart);
        return path;
    }

private:
    const SAXEvent* At(int position) const { return static_cast<const SAXEvent*>(_Entries[position - 1]); }

    // The start tags of the elements open at the target, outermost first; a start tag or an end
    // tag as the target stands for its own element, which comes last.
    std::vector<int> OpenElements(const SAXEvent* target) const
    {
        std::vector<int> open;
        for (int at = 1; at < _Position; ++at)
        {
            const SAXEvent* event = At(at);
            if (event == nullptr)
                continue;
            if (event->GetType() == SAXStartElementEventType)
                open.push_back(at);
            else if (event->GetType() == SAXEndElementEventType && !open.empty())
                open.pop_back();
        }
        if (target->GetType() == SAXStartElementEventType)
            open.push_back(_Position);
        return open;
    }

    // Calls visit(at, event) for each child record of the element whose start tag is at parentStart
    // (0: the document), from its first child to before end.
    template <typename Visit>
    void ForEachChild(int parentStart, int end, Visit&& visit) const
    {
        int depth = 0;
        for (int at = parentStart + 1; at < end; ++at)
        {
            const SAXEvent* event = At(at);
            if (event == nullptr)
                continue;
            const SAXEventType type = event->GetType();
            if (type == SAXEndElementEventType)
            {
                --depth;
                continue;
            }
            if (depth == 0)
                visit(*event);
            if (type == SAXStartElementEventType)
                ++depth;
        }
    }

    // 1 + the number of elements named as element among the children before it.
    std::uint32_t CountBefore(int parentStart, int start, const SAXStartElementEvent& element) const
    {
        std::uint32_t count = 1;
        ForEachChild(parentStart, start,
                     [&](const SAXEvent& child)
                     {
                         if (child.GetType() == SAXStartElementEventType &&
                             static_cast<const SAXStartElementEvent&>(child).GetQName() == element.GetQName())
                             ++count;
                     });
        return count;
    }

    void AppendLeaf(std::string& path, const SAXEvent& target, int parentStart) const
    {
        const SAXEventType type = target.GetType();
        std::uint32_t count = 1;
        if (type == SAXCommentEventType)
        {
            ForEachChild(parentStart, _Position,
                         [&](const SAXEvent& child) { count += child.GetType() == SAXCommentEventType ? 1 : 0; });
            AppendStep(path, "comment()", count);
            return;
        }
        if (type == SAXProcessingInstructionEventType)
        {
            const auto& instruction = static_cast<const SAXProcessingInstructionEvent&>(target);
            ForEachChild(parentStart, _Position,
                         [&](const SAXEvent& child)
                         {
                             count += child.GetType() == SAXProcessingInstructionEventType &&
                                      static_cast<const SAXProcessingInstructionEvent&>(child).GetTarget() ==
                                          instruction.GetTarget();
                         });
            AppendStep(path, "processing-instruction('" + instruction.GetTarget().ToUTF8() + "')", count);
            return;
        }
        AppendStep(path, "text()", TextPosition(parentStart));
    }

    // The position of the text node the target stands in: text nodes are maximal runs of
    // character data and CDATA marks, and the target continues the run before it or starts the
    // next one (a mark before any character data names the text to come).
    std::uint32_t TextPosition(int parentStart) const
    {
        std::uint32_t texts = 0;
        bool inText = false;
        ForEachChild(parentStart, _Position,
                     [&](const SAXEvent& child)
                     {
                         const SAXEventType type = child.GetType();
                         if (type == SAXCharactersEventType)
                         {
                             texts += inText ? 0 : 1;
                             inText = true;
                         }
                         else if (type != SAXStartCDATAEventType && type != SAXEndCDATAEventType)
                             inText = false;
                     });
        return inText ? texts : texts + 1;
    }

    static void AppendStep(std::string& path, const std::string& name, std::uint32_t position)
    {
        path += name;
        path += '[';
        path += std::to_string(position);
        path += ']';
    }

    void* const* _Entries;
    int _Position;
};

} // namespace

std::string PathOfRecord(const SAXEventList& list, int position)
{
    if (position < 1 || position > list.Size())
        return "/";
    return RecordPathFinder(list, position).Find();
}
