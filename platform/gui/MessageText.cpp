#include "korvel/gui/MessageText.h"

#include <cstdio>
#include <exception>

Text WithFinalPeriod(const Text& Message) {
    // The last byte decides for the whole last character: a double-byte
    // character's bytes (lead 0x81 and up, trail 0x40 and up) all sort after
    // ".", and a single-byte character is its own byte.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + '.';
    return Message;
}

Exception CurrentException() {
    try {
        throw;
    } catch (const Exception& E) {
        return E;
    } catch (const std::exception& E) {
        return Exception(E.what());
    } catch (...) {
        return Exception("Unknown exception");
    }
}

void ShowCurrentException(const std::function<void(const Exception&)>& Show) noexcept {
    try {
        Show(CurrentException());
    } catch (const std::exception& E) {
        // The box itself failed (out of memory): stderr is all that is left.
        std::fprintf(stderr, "Korvel: cannot show an error: %s\n", E.what());
    } catch (...) {
        std::fputs("Korvel: cannot show an error\n", stderr);
    }
}
