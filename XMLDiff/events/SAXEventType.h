#pragma once

#include <cstdint>

// The kind of a recorded event; the codes are fixed.
enum SAXEventType : std::int32_t
{
    SAXStartElementEventType = 0,
    SAXEndElementEventType = 1,
    SAXProcessingInstructionEventType = 2,
    SAXCharactersEventType = 3,
    SAXCommentEventType = 4,
    SAXStartCDATAEventType = 5,
    SAXEndCDATAEventType = 6
};
