// LineList: the settings component's ordered list of text lines, read from and
// written to the settings file's bytes, with Name=Value lookup on the lines.
//
// A line containing '=' is an entry: its name is the text before the first
// '=', its value everything after it. Names compare as namefold::NamesEqual
// does; the first entry of a name hides any later ones. Lines never contain
// CR, LF or NUL (the caller keeps that promise).
//
// Count and Value may be called from several threads at once, as long as no other member is
// called meanwhile: the name index they may build is built once, under a lock. Every other
// member, const or not, needs the list to itself (Find, Line and the serializing ones may close
// the gaps that removals by name leave).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/platform/FileBytes.h"
#include "korvel/platform/LargeBlocks.h"

class LineList {
public:
    // Lists of at most this many lines are searched line by line: a scan of a
    // few names costs less than hashing the name and building an index.
    static constexpr int ScanLimit = 16;

    // True when S holds no CR, LF or NUL, so that it can be a line: the promise callers keep.
    static bool FitsOnALine(std::string_view S) noexcept;

    int Count() const noexcept { return static_cast<int>(refs_.size() - holes_.size()); }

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
    void Assign(FileBytes&& Bytes);

    // True when reading Bytes stops at a NUL byte that has a byte other than NUL after it: the
    // lines leave out text the file holds (a file whose first blocks were zeroed, say). Zeros
    // alone after the stop leave nothing out.
    static bool LeavesTextOut(std::string_view Bytes) noexcept;
    // Whether the bytes of the last Assign left text out, as above, until ForgetTextLeftOut.
    bool TextLeftOut() const noexcept { return textLeftOut_; }
    void ForgetTextLeftOut() noexcept { textLeftOut_ = false; }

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
    // Where a line's bytes lie: in loaded_ (the file as read) or in added_. A word a line, so
    // that a load writes and first touches as little as it can beside the file's bytes. Every
    // line's bytes are followed by a line end, a NUL or the end of its arena (see ValueAt), so a
    // line too long for its length to fit is measured by finding that end.
    struct Ref {
        std::uint64_t Offset : 40;
        std::uint64_t InAdded : 1;
        std::uint64_t Length : 23;  // Long: at least that long, measured; Hole: a line removed
                                    // by name, not yet closed up
    };
    static_assert(sizeof(Ref) == 8);
    static constexpr std::uint64_t Hole = (std::uint64_t{1} << 23) - 1;
    static constexpr std::uint64_t Long = Hole - 1;
    // Arenas of this many bytes are more than a line's place can tell. (No memory holds one.)
    static constexpr std::uint64_t ArenaLimit = std::uint64_t{1} << 40;
    // Offset must be below ArenaLimit.
    static Ref MakeRef(std::size_t Offset, bool InAdded, std::size_t Length) noexcept {
        return Ref{Offset, InAdded, Length < Long ? Length : Long};
    }
    // The length of line R (not a hole).
    std::size_t LengthOf(const Ref& R) const noexcept {
        return R.Length < Long ? static_cast<std::size_t>(R.Length) : MeasureLong(R);
    }
    std::size_t MeasureLong(const Ref& R) const noexcept;

    // One slot of the name index, a word: the first entry of a name. Its
    // place leads straight to the line's bytes, so that a lookup reads the
    // slot and the line and nothing between; the top bits of the name's hash
    // beside it (its low bits chose the slot) keep a probe from reading a
    // line of another name but about once in two million.
    //   bits 0-2: MaybeLater, InAdded, Used; 3-42: the line's offset in its
    //   arena; 43-63: the tag. 0: empty.
    using Slot = std::uint64_t;
    // Set when a later entry of the same name may exist, so that removing the
    // first one must look for the next.
    static constexpr Slot MaybeLater = 1;
    static constexpr Slot InAddedBit = 2;
    static constexpr Slot Used = 4;
    static constexpr int TagShift = 43;
    static constexpr Slot PlaceBits = (Slot{1} << TagShift) - 1;
    // Arenas this large cannot be indexed: their offsets would not fit. (A
    // 32-bit address space never holds one.)
    static constexpr std::uint64_t PlaceLimit = std::uint64_t{1} << (TagShift - 3);
    static constexpr std::size_t MaxArena = PlaceLimit > SIZE_MAX
                                                ? SIZE_MAX
                                                : static_cast<std::size_t>(PlaceLimit);

    static Slot PlaceOf(const Ref& R) noexcept {
        return Slot{R.Offset} << 3 | Used | Slot{R.InAdded} << 1;
    }
    static Slot TagOf(std::uint64_t Hash) noexcept { return Hash & ~PlaceBits; }
    // True when the line at slot S's place is an entry named Name (which holds no '=').
    bool NamedAt(Slot S, std::string_view Name) const noexcept;
    // The name of the entry at slot S's place.
    std::string_view NameAt(Slot S) const noexcept;
    // The value of the entry at slot S's place whose name is NameSize bytes
    // long. Every line's bytes are followed by a line end, a NUL or the end
    // of its arena, so the value ends where the first of those is.
    std::string_view ValueAt(Slot S, std::size_t NameSize) const noexcept;
    std::string_view BytesOf(const Ref& R) const noexcept;
    std::string_view ArenaOf(bool InAdded) const noexcept {
        return InAdded ? std::string_view(added_) : loaded_.View();
    }
    char* WritableArena(bool InAdded) noexcept { return InAdded ? added_.data() : loaded_.Data(); }
    // Writes Name=Value over the line at Line, an entry of that name whose value has Value's
    // length.
    static void Overwrite(char* Line, std::string_view Name, std::string_view Value) noexcept;

    Ref Store(std::string_view S);
    // Stores the line Name=Value.
    Ref Store(std::string_view Name, std::string_view Value);
    void Forget(const Ref& R) noexcept;
    void CompactAdded();
    // Closes the holes left by removals, so that positions are line numbers.
    void Settle() const noexcept;

    int Scan(std::string_view Name) const noexcept;
    // Position in refs_ of the first entry named Name, or -1; with the index,
    // its slot too.
    int FindAt(std::string_view Name, std::size_t* SlotAt) const;
    // True when lookups of a name go through the index; builds it when due.
    bool UseIndex() const;
    // Settings are usually read in the order they were written, the file's: a lookup in a large
    // index fetches ahead the slot of the name two lines after the one it found (the line ending
    // at LineEnd), so that reads in file order find their slots in the cache instead of each
    // waiting for memory (one line ahead is too close to hide the wait). A read elsewhere pays a
    // hash for nothing. Only for indexes too large for the caches anyway.
    static constexpr std::size_t FetchAheadFrom = std::size_t{1} << 17;
    void FetchSlotAhead(const char* LineEnd, const char* ArenaEnd) const noexcept;
    // The slot of Name (an indexed name holding no '='), or NoSlot.
    std::size_t Probe(std::string_view Name) const noexcept;
    static constexpr std::size_t NoSlot = ~std::size_t{0};
    void BuildIndex() const;
    // Adds line L, an entry whose name hashes to Hash; the index keeps the
    // earlier of L and the entry it already holds for that name.
    void IndexInsert(std::int32_t L, std::string_view Name, std::uint64_t Hash) const;
    std::size_t HomeOf(Slot S) const noexcept;
    // Empty slots_ and lines_ of Size entries each, in new blocks.
    void MakeIndex(std::size_t Size) const;
    void GrowIndex() const;
    // The first entry of slot At's name (at position L) is going away: the slot
    // moves on to the next entry of that name after L, or is emptied.
    void IndexRemoveFirst(std::size_t At, std::int32_t L);
    void EmptySlot(std::size_t At) noexcept;
    // Moves every indexed line at or after From by Delta positions.
    void ShiftLines(std::int32_t From, std::int32_t Delta) noexcept;
    std::int32_t LineOf(std::size_t At) const noexcept { return lines_[At] + base_; }
    void SetLine(std::size_t At, std::int32_t L) const noexcept { lines_[At] = L - base_; }

    FileBytes loaded_;
    bool textLeftOut_ = false;
    std::string added_;
    std::size_t addedGarbage_ = 0;
    // One block for every line of a loaded file, written once from start to end.
    mutable std::vector<Ref, largeblocks::Allocator<Ref>> refs_;
    // Positions in refs_ of the holes: removals by name only mark their line,
    // so that removing many entries costs no more than finding them, and the
    // next use of line numbers closes every hole in one pass.
    mutable std::vector<std::int32_t> holes_;

    // The name index is built on the first lookup in a list longer than
    // ScanLimit and kept up to date by every change after that, so that
    // reading, writing, inserting and removing entries each cost about one
    // lookup however long the list. Built tells that it is there; a lookup
    // that finds it missing builds it holding Lock, so that lookups in other
    // threads wait for it instead of building it too. A copied or moved list
    // takes the flag along and gets a lock of its own.
    struct IndexState {
        std::atomic<bool> Built{false};
        std::mutex Lock;
        IndexState() = default;
        IndexState(const IndexState& Other) noexcept : Built(Other.Built.load()) {}
        IndexState& operator=(const IndexState& Other) noexcept {
            Built.store(Other.Built.load());
            return *this;
        }
    };
    mutable IndexState index_;
    bool Indexed() const noexcept { return index_.Built.load(std::memory_order_acquire); }
    mutable std::vector<Slot, largeblocks::Allocator<Slot>> slots_;
    // lines_[I]: the line of slots_[I] less base_ (of no meaning for an empty
    // slot), apart from the slots so that moving every line number after an
    // insert or delete runs through four bytes a slot.
    mutable std::vector<std::int32_t, largeblocks::Allocator<std::int32_t>> lines_;
    // What every slot's line number is kept less of: an insert or delete at
    // the first line moves every line, and changes only this.
    mutable std::int32_t base_ = 0;
    static constexpr std::int32_t Far = 1 << 30;
    mutable std::size_t used_ = 0;
};
