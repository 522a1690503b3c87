#include "korvel/gui/MessageText.h"

Text WithFinalPeriod(const Text& Message) {
    // The last byte decides for the whole last character: a double-byte
    // character's bytes (lead 0x81 and up, trail 0x40 and up) all sort after
    // ".", and a single-byte character is its own byte.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + '.';
    return Message;
}
