// LineList: the settings component's ordered list of text lines, read from and
// written to the settings file's bytes, with Name=Value lookup on the lines.
//
// A line containing '=' is an entry: its name is the text before the first
// '=', its value everything after it. Names compare as namefold::NamesEqual
// does; the first entry of a name hides any later ones. Lines never contain
// CR, LF or NUL (the caller keeps that promise).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LineList {
public:
    int Count() const noexcept { return static_cast<int>(refs_.size()); }

    // Line Index (0 <= Index < Count). The view lives until the next change.
    std::string_view Line(int Index) const noexcept;

    void Append(std::string_view S);
    // 0 <= Index <= Count.
    void Insert(int Index, std::string_view S);
    // 0 <= Index < Count.
    void Delete(int Index);

    // Replaces every line with those of a file's Bytes:
    // a line ends at CR LF, a lone CR or a lone LF; a last line without an end
    // still counts and a final line end adds no empty line; LF CR is two ends;
    // reading stops at the first NUL byte. Takes Bytes over without copying.
    void Assign(std::string&& Bytes);

    // The file's bytes: every line followed by CR LF.
    std::string Serialize() const;
    // The same bytes in pieces: appends whole lines from line From on, each
    // followed by CR LF, to Out until it holds at least Limit bytes or no line
    // is left; returns the first line not appended.
    int SerializeInto(int From, std::string& Out, std::size_t Limit) const;

    // Index of the first entry named Name, or -1.
    int Find(std::string_view Name) const;
    // The value of the first entry named Name; empty when there is none.
    std::string_view Value(std::string_view Name) const;
    // With a non-empty Value, the first entry named Name becomes Name=Value in
    // place (Name spelled as given), or Name=Value is appended; with an empty
    // Value the first entry named Name is removed, if there is one.
    void SetValue(std::string_view Name, std::string_view Value);

private:
    // Where a line's bytes lie: in loaded_ (the file as read) or in added_.
    struct Ref {
        std::uint64_t Offset : 63;
        std::uint64_t InAdded : 1;
        std::uint64_t Length;
    };
    // One slot of the name index: the first line of a name and that name's hash.
    struct Slot {
        std::int32_t Line;  // -1: empty
        std::uint32_t Hash;
    };

    Ref Store(std::string_view S);
    void Forget(const Ref& R) noexcept;
    void CompactAdded();

    void Invalidate() noexcept { indexed_ = false; }
    void BuildIndex() const;
    // Adds line L, an entry whose name hashes to Hash, unless its name is
    // already there. Returns the line that holds the name first.
    std::int32_t IndexInsert(std::int32_t L, std::string_view Name, std::uint32_t Hash) const;
    void GrowIndex() const;

    std::string loaded_;
    std::string added_;
    std::size_t addedGarbage_ = 0;
    std::vector<Ref> refs_;

    // The name index is built on the first lookup after a change that moved
    // lines, and kept up to date by appends and in-place sets, so that reading
    // or writing every entry of a large file costs linear time.
    mutable bool indexed_ = false;
    mutable std::vector<Slot> slots_;
    mutable std::size_t used_ = 0;
};
