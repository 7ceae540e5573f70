#include "SAXEvent.h"

SAXEvent::SAXEvent(std::int32_t line, std::int32_t column, SAXEventType type)
    : _Type(type), _Line(line), _Column(column)
{
}

SAXEvent::~SAXEvent() = default;
