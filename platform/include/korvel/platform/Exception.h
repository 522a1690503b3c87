// Exception: the base of every error the platform and the program raise,
// each carrying its user-facing message as code page 932 bytes.
#pragma once

#include <exception>

#include "korvel/platform/Export.h"
#include "korvel/platform/Text.h"

class KORVEL_API Exception : public std::exception {
public:
    explicit Exception(Text Message) : message_(std::move(Message)) {}

    // The message exactly as it will be shown, in code page 932.
    const Text& Message() const noexcept { return message_; }
    // The same bytes as Message().
    const char* what() const noexcept override { return message_.c_str(); }

private:
    Text message_;
};

// The platform's errors. Each is built with its message by the factory beside
// it; the messages themselves are written, readable, in platform/Messages.txt.

// A line index outside the list.
class KORVEL_API EStringListError : public Exception {
public:
    using Exception::Exception;
    static EStringListError IndexOutOfRange(int Index);
};

// A file that exists but cannot be opened for reading.
class KORVEL_API EFOpenError : public Exception {
public:
    using Exception::Exception;
    static EFOpenError CannotOpen(const Text& Path);
};

// A file that cannot be created or replaced.
class KORVEL_API EFCreateError : public Exception {
public:
    using Exception::Exception;
    static EFCreateError CannotCreate(const Text& Path);
};

// A write that failed after the file was opened (a full disk included).
class KORVEL_API EWriteError : public Exception {
public:
    using Exception::Exception;
    static EWriteError WriteFailed();
};

// A path whose code page 932 bytes have no faithful form in the host's
// file-name encoding; raised instead of touching some other file.
class KORVEL_API EPathEncoding : public Exception {
public:
    using Exception::Exception;
    static EPathEncoding NotRepresentable(const Text& Path);
};
