#pragma once

class SAXCharactersEvent;

// True when the event's text is empty or made only of white space, as iswspace
// sees each UTF-16 code unit in the current locale.
bool IsBlankText(const SAXCharactersEvent& event);
