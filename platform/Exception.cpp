// The platform's messages come from Messages.txt, where they read as Japanese.
#include "korvel/platform/Exception.h"

#include <string>

#include "PlatformMessages.h"

// The index enters the message as std::to_string's decimal text, so a negative index keeps its
// minus sign.
EStringListError EStringListError::IndexOutOfRange(int Index) {
    return EStringListError(platformmessages::IndexOutOfRange(std::to_string(Index)));
}

EFOpenError EFOpenError::CannotOpen(const Text& Path) {
    return EFOpenError(platformmessages::CannotOpen(Path));
}

EFCreateError EFCreateError::CannotCreate(const Text& Path) {
    return EFCreateError(platformmessages::CannotCreate(Path));
}

// WriteFailed's message is a fixed text, used as it is: no path goes into it, unlike the open and
// create errors.
EWriteError EWriteError::WriteFailed() {
    return EWriteError(platformmessages::WriteFailed);
}

EPathEncoding EPathEncoding::NotRepresentable(const Text& Path) {
    return EPathEncoding(platformmessages::PathNotRepresentable(Path));
}
