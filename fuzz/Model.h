// Model: a plain, deliberately simple statement of how the settings component
// must behave, against which the fuzz targets check the real one. It keeps a
// vector of lines and scans it from the first line for every lookup, and it
// takes each error message from the tests' own copy, written as Japanese
// (korvel/testing/ExpectedMessages.h), not from the program's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

using Lines = std::vector<std::string>;

// The lines a settings file's bytes read as: a line ends at CR LF, a lone CR
// or a lone LF; a final line end adds no empty line; LF CR is two line ends;
// nothing from the first NUL byte on is read.
Lines ReadLines(std::string_view Bytes);

// The bytes a list of lines is saved as: every line followed by CR LF.
std::string WriteLines(const Lines& L);

// Whether two entry names are the same. Names of ASCII bytes only are folded
// here, byte by byte; an ASCII name never equals a name holding another byte
// (folding keeps bytes below 0x80 below it); two names that both hold other
// bytes are left to namefold::NamesEqual, whose tables have their own tests.
bool SameName(std::string_view A, std::string_view B);

// Index of the first line that is an entry named Name, or -1.
int Find(const Lines& L, std::string_view Name);

// The integer a value reads as, or nullopt when it does not fit the syntax.
std::optional<std::int32_t> ParseInteger(std::string_view S);

// What an operation did: the error it raised (its class and message) or,
// when Error is empty, the result it gave.
struct Outcome {
    std::string Error;
    std::string Message;
    std::string Result;
    bool operator==(const Outcome&) const = default;
};
Outcome Ok(std::string Result = "");
Outcome ValueNotFound(std::string_view Name);
Outcome IndexOutOfRange(long long Index);
Outcome LineBreakRefused();
Outcome CannotOpen(std::string_view Path);
Outcome CannotCreate(std::string_view Path);
Outcome WriteFailed();

// True when S cannot be a line: it holds CR, LF or NUL.
bool HasLineBreak(std::string_view S);

}  // namespace model
