#include "LineList.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "NameFold.h"
#include "Prefetch.h"
#include "Words.h"

namespace {

std::string_view NameOf(std::string_view Line, bool& IsEntry) noexcept {
    const std::size_t Eq = Line.find('=');
    IsEntry = Eq != std::string_view::npos;
    return IsEntry ? Line.substr(0, Eq) : std::string_view();
}

// Line ends are found eight bytes at a time (words::Load keeps the file's byte order, so the
// lowest marked byte of a word is the first in the file).
constexpr std::uint64_t Low7Bits = words::Ones * 0x7F;

// The high bit of every byte of Word that equals Byte, and no other bit. Exact: no carry
// crosses from one byte into the next.
constexpr std::uint64_t MarkBytes(std::uint64_t Word, unsigned char Byte) noexcept {
    const std::uint64_t X = Word ^ (words::Ones * Byte);
    return ~(((X & Low7Bits) + Low7Bits) | X | Low7Bits);
}

// How many bytes of [Begin, End) are LF.
std::size_t CountLf(const char* Begin, const char* End) noexcept {
    std::size_t Count = 0;
    const char* P = Begin;
    while (End - P >= 8) {
        // One tally per byte lane, added up every 255 words, before a lane could overflow.
        std::uint64_t Tally = 0;
        for (int K = 0; K < 255 && End - P >= 8; ++K, P += 8)
            Tally += MarkBytes(words::Load(P), '\n') >> 7;
        Tally = (Tally & 0x00FF00FF00FF00FF) + ((Tally >> 8) & 0x00FF00FF00FF00FF);
        Count += static_cast<std::size_t>((Tally * 0x0001000100010001) >> 48);
    }
    for (; P < End; ++P) Count += *P == '\n';
    return Count;
}

// Compacting the added lines costs a pass over every line, so it waits until
// enough replaced bytes have piled up to pay for it.
constexpr std::size_t CompactAfter = 64 * 1024;

}  // namespace

bool LineList::FitsOnALine(std::string_view S) noexcept {
    // Words with no byte below 0x0E hold no CR, LF or NUL; from a word that has one on, the bytes
    // are looked at one by one. (A search for any of a set of characters costs a call per byte.)
    // Text of eight bytes or more ends on a word of its last eight bytes, overlapping the one
    // before it, rather than on its last bytes one by one.
    const char* P = S.data();
    const char* const End = P + S.size();
    if (S.size() >= 8) {
        const char* const Last = End - 8;
        for (;; P += 8) {
            if (P > Last) P = Last;
            const std::uint64_t Word = words::Load(P);
            if (((Word - words::Ones * 0x0E) & ~Word & words::HighBits) != 0) break;
            if (P == Last) return true;
        }
    }
    for (; P < End; ++P)
        if (*P == '\r' || *P == '\n' || *P == '\0') return false;
    return true;
}

std::string_view LineList::Line(int Index) const noexcept {
    Settle();
    return BytesOf(refs_[static_cast<std::size_t>(Index)]);
}

std::string_view LineList::BytesOf(const Ref& R) const noexcept {
    return std::string_view(ArenaOf(R.InAdded).data() + R.Offset, LengthOf(R));
}

std::size_t LineList::MeasureLong(const Ref& R) const noexcept {
    const std::string_view Arena = ArenaOf(R.InAdded);
    const std::size_t End = Arena.find_first_of(std::string_view("\r\n\0", 3), R.Offset + Long);
    return (End == std::string_view::npos ? Arena.size() : End) - R.Offset;
}

bool LineList::NamedAt(Slot S, std::string_view Name) const noexcept {
    const std::string_view Arena = ArenaOf(S & InAddedBit);
    const std::size_t Offset = (S & PlaceBits) >> 3;
    // An entry's name is followed by its '='; a name that would run past the
    // arena cannot be the one asked for.
    return Offset + Name.size() < Arena.size() && Arena[Offset + Name.size()] == '=' &&
           namefold::NamesEqual(std::string_view(Arena.data() + Offset, Name.size()), Name);
}

std::string_view LineList::NameAt(Slot S) const noexcept {
    const std::string_view Rest = ArenaOf(S & InAddedBit).substr((S & PlaceBits) >> 3);
    return Rest.substr(0, Rest.find('='));
}

std::string_view LineList::ValueAt(Slot S, std::size_t NameSize) const noexcept {
    const std::string_view Arena = ArenaOf(S & InAddedBit);
    const char* const From = Arena.data() + ((S & PlaceBits) >> 3) + NameSize + 1;
    const char* const End = Arena.data() + Arena.size();
    // Words with no byte below 0x0E hold no CR, LF or NUL; the word that has one is looked at
    // byte by byte.
    const char* P = From;
    while (End - P >= 8) {
        const std::uint64_t Word = words::Load(P);
        if (((Word - words::Ones * 0x0E) & ~Word & words::HighBits) != 0) break;
        P += 8;
    }
    while (P < End && *P != '\r' && *P != '\n' && *P != '\0') ++P;
    return std::string_view(From, static_cast<std::size_t>(P - From));
}

LineList::Ref LineList::Store(std::string_view S) {
    if (added_.size() >= ArenaLimit) throw std::bad_alloc();
    const Ref R = MakeRef(added_.size(), true, S.size());
    added_.append(S).push_back('\n');
    return R;
}

LineList::Ref LineList::Store(std::string_view Name, std::string_view Value) {
    if (added_.size() >= ArenaLimit) throw std::bad_alloc();
    const Ref R = MakeRef(added_.size(), true, Name.size() + 1 + Value.size());
    added_.append(Name).append(1, '=').append(Value).push_back('\n');
    return R;
}

void LineList::Forget(const Ref& R) noexcept {
    // Bytes in loaded_ stay until the next Assign; they are bounded by the file's size.
    if (R.InAdded) addedGarbage_ += LengthOf(R) + 1;
}

void LineList::CompactAdded() {
    if (addedGarbage_ < CompactAfter || addedGarbage_ < added_.size() / 2) return;
    std::string Live;
    Live.reserve(added_.size() - addedGarbage_);
    for (Ref& R : refs_) {
        if (!R.InAdded || R.Length == Hole) continue;
        const std::size_t Offset = Live.size();
        Live.append(added_, R.Offset, LengthOf(R) + 1);
        R.Offset = Offset;
    }
    added_ = std::move(Live);
    addedGarbage_ = 0;
    if (!Indexed()) return;
    for (std::size_t At = 0; At < slots_.size(); ++At)
        if (slots_[At] != 0)
            slots_[At] = PlaceOf(refs_[static_cast<std::size_t>(LineOf(At))]) |
                         (slots_[At] & (MaybeLater | ~PlaceBits));
}

void LineList::Settle() const noexcept {
    if (holes_.empty()) return;
    std::sort(holes_.begin(), holes_.end());
    std::size_t To = static_cast<std::size_t>(holes_.front());
    for (std::size_t From = To; From < refs_.size(); ++From)
        if (refs_[From].Length != Hole) refs_[To++] = refs_[From];
    refs_.resize(To);
    // No slot leads to a hole; every line moves back by the holes before it.
    for (std::size_t At = 0; At < slots_.size(); ++At) {
        const std::int32_t L = LineOf(At);
        if (slots_[At] == 0 || L < holes_.front()) continue;
        SetLine(At, L - static_cast<std::int32_t>(
                            std::upper_bound(holes_.begin(), holes_.end(), L) - holes_.begin()));
    }
    holes_.clear();
}

void LineList::ShiftLines(std::int32_t From, std::int32_t Delta) noexcept {
    // Every line moves: the base alone does, as long as it stays far from overflowing.
    if (From == 0 && base_ > -Far && base_ < Far) {
        base_ += Delta;
        return;
    }
    // Four line numbers at a time (the index has a power of two of at least 16 slots): this
    // pass is what an insert or delete adds to moving the line references, and a plain loop of
    // compare-and-add is left unvectorised at -O2.
    // Line numbers are kept less the base; the base goes into each of them on the way.
    std::int32_t* const Lines = lines_.data();
    const std::size_t Size = lines_.size();
#if defined(__GNUC__) || defined(__clang__)
    using Four = std::int32_t __attribute__((vector_size(16)));
    const Four Start = Four{} + (From - base_), By = Four{} + Delta, Base = Four{} + base_;
    for (std::size_t I = 0; I < Size; I += 4) {
        Four L;
        std::memcpy(&L, Lines + I, sizeof L);
        L += ((L >= Start) & By) + Base;
        std::memcpy(Lines + I, &L, sizeof L);
    }
#else
    for (std::size_t I = 0; I < Size; ++I)
        Lines[I] += (Lines[I] >= From - base_ ? Delta : 0) + base_;
#endif
    base_ = 0;
}

void LineList::Append(std::string_view S) {
    refs_.push_back(Store(S));
    bool IsEntry;
    const std::string_view Name = NameOf(S, IsEntry);
    if (Indexed() && IsEntry)
        IndexInsert(static_cast<std::int32_t>(refs_.size() - 1), Name, namefold::NameHash(Name));
}

void LineList::Insert(int Index, std::string_view S) {
    Settle();
    if (Index == Count()) return Append(S);
    const Ref R = Store(S);
    refs_.insert(refs_.begin() + Index, R);
    if (!Indexed()) return;
    ShiftLines(Index, 1);
    bool IsEntry;
    const std::string_view Name = NameOf(S, IsEntry);
    if (IsEntry) IndexInsert(Index, Name, namefold::NameHash(Name));
}

void LineList::Delete(int Index) {
    Settle();
    const Ref R = refs_[static_cast<std::size_t>(Index)];
    if (Indexed()) {
        bool IsEntry;
        const std::string_view Name = NameOf(BytesOf(R), IsEntry);
        if (IsEntry) {
            const std::size_t At = Probe(Name);
            if (At != NoSlot && LineOf(At) == Index) IndexRemoveFirst(At, Index);
        }
    }
    Forget(R);
    refs_.erase(refs_.begin() + Index);
    // No slot leads to line Index any more, so every line from it on moves: for the first line,
    // that is every line.
    if (Indexed()) ShiftLines(Index, -1);
    CompactAdded();
}

void LineList::Assign(FileBytes&& Bytes) {
    if (Bytes.Size() >= ArenaLimit) throw std::bad_alloc();
    loaded_ = std::move(Bytes);
    added_.clear();
    addedGarbage_ = 0;
    refs_.clear();
    holes_.clear();
    index_.Built.store(false);
    slots_.clear();
    lines_.clear();
    base_ = 0;
    used_ = 0;

    const char* const Begin = loaded_.Data();
    const char* End = Begin + loaded_.Size();
    // Room for every line at once, judged from the lines of the first 64 KiB: growing the list
    // step by step would copy it and touch fresh memory several times over. A file whose later
    // lines are shorter still reads right; its list just grows as it goes. The guess is capped
    // at one line per 16 bytes, so that a file that opens with a run of empty lines cannot ask
    // for many times its own size.
    const std::size_t Sample = std::min<std::size_t>(loaded_.Size(), 64 * 1024);
    if (Sample > 0) {
        const std::size_t Expected =
            std::min(CountLf(Begin, Begin + Sample) * loaded_.Size() / Sample * 9 / 8,
                     loaded_.Size() / 16) +
            1;
        if (Expected > refs_.capacity()) {
            // A new block (of large pages, when it is large), before its pages are first written.
            refs_ = decltype(refs_)();
            refs_.reserve(Expected);
        }
    }

    const char* At = Begin;          // where the present line starts
    const char* LfOfCrLf = nullptr;  // where an LF would complete the CR LF just passed
    // Takes the CR, LF or NUL at Q; false at a NUL, where reading stops.
    auto Take = [&](const char* Q) {
        if (*Q == '\0') {
            End = Q;
            return false;
        }
        if (Q == LfOfCrLf && *Q == '\n') {
            At = Q + 1;
            return true;
        }
        refs_.push_back(
            MakeRef(static_cast<std::size_t>(At - Begin), false, static_cast<std::size_t>(Q - At)));
        At = Q + 1;
        LfOfCrLf = *Q == '\r' ? Q + 1 : nullptr;
        return true;
    };
    // One pass, eight bytes at a time where it can.
    const char* P = Begin;
    bool Going = true;
    for (; Going && End - P >= 8; P += 8) {
        const std::uint64_t Word = words::Load(P);
        std::uint64_t Marks = MarkBytes(Word, '\r') | MarkBytes(Word, '\n') | MarkBytes(Word, '\0');
        for (; Going && Marks; Marks &= Marks - 1) Going = Take(P + std::countr_zero(Marks) / 8);
    }
    for (; Going && P < End; ++P)
        if (*P == '\r' || *P == '\n' || *P == '\0') Going = Take(P);
    if (At < End)
        refs_.push_back(MakeRef(static_cast<std::size_t>(At - Begin), false,
                                static_cast<std::size_t>(End - At)));
    // End is the NUL where reading stopped, or the end of the bytes.
    textLeftOut_ = LeavesTextOut(
        std::string_view(End, static_cast<std::size_t>(Begin + loaded_.Size() - End)));
}

bool LineList::LeavesTextOut(std::string_view Bytes) noexcept {
    const std::size_t Nul = Bytes.find('\0');
    return Nul != std::string_view::npos &&
           Bytes.find_first_not_of('\0', Nul) != std::string_view::npos;
}

std::string LineList::Serialize() const {
    Settle();
    std::size_t Size = 0;
    for (const Ref& R : refs_) Size += LengthOf(R) + 2;
    std::string Out;
    Out.reserve(Size);
    SerializeInto(0, Out, Size);
    return Out;
}

int LineList::SerializeInto(int From, std::string& Out, std::size_t Limit) const {
    Settle();
    int I = From;
    for (; I < Count() && Out.size() < Limit; ++I) {
        const std::string_view L = Line(I);
        // A line longer than a piece gets room of its exact size, not a doubled buffer.
        if (Out.size() + L.size() + 2 > Out.capacity() && L.size() >= Limit)
            Out.reserve(Out.size() + L.size() + 2);
        Out.append(L);
        Out.append("\r\n", 2);
    }
    return I;
}

std::size_t LineList::HomeOf(Slot S) const noexcept {
    return namefold::NameHash(NameAt(S)) & (slots_.size() - 1);
}

void LineList::MakeIndex(std::size_t Size) const {
    // Fresh blocks: a large one gets large pages before it is first written, and never comes from
    // a heap that other work has used (LargeBlocks.h).
    slots_ = decltype(slots_)();
    lines_ = decltype(lines_)();
    slots_.assign(Size, 0);
    lines_.assign(Size, -1);
}

void LineList::GrowIndex() const {
    auto OldSlots = std::move(slots_);
    auto OldLines = std::move(lines_);
    MakeIndex(OldSlots.size() * 2);
    used_ = 0;
    const std::size_t Mask = slots_.size() - 1;
    for (std::size_t I = 0; I < OldSlots.size(); ++I) {
        if (OldSlots[I] == 0) continue;
        std::size_t At = HomeOf(OldSlots[I]);
        while (slots_[At] != 0) At = (At + 1) & Mask;
        slots_[At] = OldSlots[I];
        lines_[At] = OldLines[I];
        ++used_;
    }
}

void LineList::IndexInsert(std::int32_t L, std::string_view Name, std::uint64_t Hash) const {
    if ((used_ + 1) * 2 > slots_.size()) GrowIndex();
    const std::size_t Mask = slots_.size() - 1;
    const Ref& R = refs_[static_cast<std::size_t>(L)];
    const Slot Tag = TagOf(Hash);
    for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
        Slot& S = slots_[At];
        if (S == 0) {
            S = PlaceOf(R) | Tag;
            SetLine(At, L);
            ++used_;
            return;
        }
        if ((S & ~PlaceBits) != Tag || !NamedAt(S, Name)) continue;
        if (L < LineOf(At)) {
            S = PlaceOf(R) | Tag;
            SetLine(At, L);
        }
        S |= MaybeLater;
        return;
    }
}

std::size_t LineList::Probe(std::string_view Name) const noexcept {
    const std::uint64_t Hash = namefold::NameHash(Name);
    const Slot Tag = TagOf(Hash);
    const std::size_t Mask = slots_.size() - 1;
    for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
        const Slot S = slots_[At];
        if (S == 0) return NoSlot;
        if ((S & ~PlaceBits) == Tag && NamedAt(S, Name)) return At;
    }
}

void LineList::IndexRemoveFirst(std::size_t At, std::int32_t L) {
    Slot& S = slots_[At];
    if (S & MaybeLater) {
        bool IsEntry;
        const std::string_view Name = NameOf(BytesOf(refs_[static_cast<std::size_t>(L)]), IsEntry);
        for (std::size_t Next = static_cast<std::size_t>(L) + 1; Next < refs_.size(); ++Next) {
            const Ref& R = refs_[Next];
            if (R.Length == Hole) continue;
            const std::string_view Other = NameOf(BytesOf(R), IsEntry);
            if (IsEntry && namefold::NamesEqual(Other, Name)) {
                S = PlaceOf(R) | MaybeLater | (S & ~PlaceBits);
                SetLine(At, static_cast<std::int32_t>(Next));
                return;
            }
        }
    }
    EmptySlot(At);
}

void LineList::EmptySlot(std::size_t At) noexcept {
    // Linear probing: the slots after it that could not sit at their home
    // because this one was taken move back, so that no probe stops short.
    const std::size_t Mask = slots_.size() - 1;
    std::size_t Gap = At;
    for (std::size_t Next = (At + 1) & Mask; slots_[Next] != 0; Next = (Next + 1) & Mask) {
        const std::size_t Home = HomeOf(slots_[Next]);
        // Next may fill the gap unless its home lies cyclically in (Gap, Next].
        const bool HomeAfterGap =
            Gap <= Next ? (Home > Gap && Home <= Next) : (Home > Gap || Home <= Next);
        if (HomeAfterGap) continue;
        slots_[Gap] = slots_[Next];
        lines_[Gap] = lines_[Next];
        Gap = Next;
    }
    slots_[Gap] = 0;
    --used_;
}

void LineList::BuildIndex() const {
    Settle();
    std::size_t Size = 16;
    while (Size < refs_.size() * 2) Size *= 2;
    MakeIndex(Size);
    base_ = 0;
    used_ = 0;
    // Each entry lands on a slot at random, a cache miss once the index outgrows the cache.
    // So entries wait in a short queue, their slots fetched in the meantime, and go in
    // oldest first: still in line order, so the first entry of a name still wins.
    struct Pending {
        std::int32_t Line;
        std::uint64_t Hash;
        std::string_view Name;
    };
    constexpr std::size_t Ahead = 16;
    std::array<Pending, Ahead> Queue;
    std::size_t Queued = 0;
    const std::size_t Mask = Size - 1;
    for (int I = 0; I < Count(); ++I) {
        bool IsEntry;
        const std::string_view Name = NameOf(Line(I), IsEntry);
        if (!IsEntry) continue;
        const std::uint64_t Hash = namefold::NameHash(Name);
        PrefetchForWrite(&slots_[Hash & Mask]);
        PrefetchForWrite(&lines_[Hash & Mask]);
        Pending& Next = Queue[Queued % Ahead];
        if (Queued >= Ahead) IndexInsert(Next.Line, Next.Name, Next.Hash);
        Next = Pending{I, Hash, Name};
        ++Queued;
    }
    for (std::size_t K = Queued > Ahead ? Queued - Ahead : 0; K < Queued; ++K) {
        const Pending& P = Queue[K % Ahead];
        IndexInsert(P.Line, P.Name, P.Hash);
    }
    index_.Built.store(true, std::memory_order_release);
}

int LineList::Scan(std::string_view Name) const noexcept {
    const std::size_t Size = Name.size();
    const std::uint64_t Key = namefold::TailKey(Name);
    // With a key, a line whose last eight name bytes differ from the asked ones in more than the
    // letter-case bit of a byte cannot fold to it (folding changes only that bit, of ASCII
    // letters): two operations turn most lines away before any folding.
    const std::uint64_t Tail = Key != 0 ? words::Load(Name.data() + Size - 8) : 0;
    constexpr std::uint64_t CaseBits = words::Ones * 0x20;
    // A name of up to sixteen bytes whose first and last eight bytes are ASCII is ASCII
    // throughout, each byte a character of its own: a line whose first and last words fold to
    // the same words is named so (the folded words keep any byte of 0x80 or above, which the
    // keys have none of), with no further comparison. HeadKey 0: no such shortcut (eight NULs
    // fold to 0 as well, and take the full comparison).
    std::uint64_t HeadKey = 0;
    if (Key != 0 && Size <= 16) {
        const std::uint64_t Head = words::Load(Name.data());
        if ((Head & words::HighBits) == 0) HeadKey = namefold::FoldAsciiWord(Head);
    }
    const char* const Arenas[2] = {loaded_.Data(), added_.data()};
    const Ref* const Refs = refs_.data();
    const std::size_t Lines = refs_.size();
    for (std::size_t I = 0; I < Lines; ++I) {
        const Ref R = Refs[I];
        if (R.Length == Hole) continue;
        // Too short to hold the name and its '=' (a long line measured only when it may be).
        if (R.Length <= Size && (R.Length < Long || MeasureLong(R) <= Size)) continue;
        const char* const L = Arenas[R.InAdded] + R.Offset;
        if (L[Size] != '=') continue;
        if (Key != 0) {
            const std::uint64_t Word = words::Load(L + Size - 8);
            if (((Word ^ Tail) & ~CaseBits) != 0 || namefold::FoldAsciiWord(Word) != Key) continue;
            if (HeadKey != 0 && namefold::FoldAsciiWord(words::Load(L)) == HeadKey)
                return static_cast<int>(I);
        }
        if (namefold::NamesEqual(std::string_view(L, Size), Name)) return static_cast<int>(I);
    }
    return -1;
}

bool LineList::UseIndex() const {
    if (Indexed()) return true;
    if (Count() <= ScanLimit || loaded_.Size() >= MaxArena || added_.size() >= MaxArena)
        return false;
    // Another thread's lookup may be building it: the first to take the lock builds, the others
    // find it built.
    const std::lock_guard<std::mutex> Hold(index_.Lock);
    if (!index_.Built.load(std::memory_order_relaxed)) BuildIndex();
    return true;
}

// No name holds '=' (the first '=' of a line ends its name), and no other character folds to or
// from it: a name asked for with one is no entry's, and every comparison relies on that.
int LineList::FindAt(std::string_view Name, std::size_t* SlotAt) const {
    if (Name.find('=') != std::string_view::npos) return -1;
    if (!UseIndex()) return Scan(Name);
    const std::size_t At = Probe(Name);
    if (At == NoSlot) return -1;
    if (SlotAt) *SlotAt = At;
    return LineOf(At);
}

int LineList::Find(std::string_view Name) const {
    Settle();
    return FindAt(Name, nullptr);
}

std::string_view LineList::Value(std::string_view Name) const {
    if (Name.find('=') != std::string_view::npos) return std::string_view();
    if (!UseIndex()) {
        const int I = Scan(Name);
        if (I < 0) return std::string_view();
        // The line found holds the name and its '=' (Scan), the value is the rest.
        const Ref& R = refs_[static_cast<std::size_t>(I)];
        return std::string_view(ArenaOf(R.InAdded).data() + R.Offset + Name.size() + 1,
                                LengthOf(R) - Name.size() - 1);
    }
    const std::size_t At = Probe(Name);
    if (At == NoSlot) return std::string_view();
    const std::string_view Found = ValueAt(slots_[At], Name.size());
    if (slots_.size() >= FetchAheadFrom) {
        const std::string_view Arena = ArenaOf(slots_[At] & InAddedBit);
        FetchSlotAhead(Found.data() + Found.size(), Arena.data() + Arena.size());
    }
    return Found;
}

void LineList::FetchSlotAhead(const char* LineEnd, const char* ArenaEnd) const noexcept {
    // Past the end of this line and the whole next one (whose slot the lookup before this one
    // fetched) to the start of the line after.
    const char* P = LineEnd;
    if (P < ArenaEnd && *P == '\r') ++P;
    if (P < ArenaEnd && *P == '\n') ++P;
    // Lines or names longer than these go without: the hint is not worth a long search.
    const void* Lf = std::memchr(P, '\n', std::min<std::size_t>(ArenaEnd - P, 256));
    if (!Lf) return;
    P = static_cast<const char*>(Lf) + 1;
    const void* Eq = std::memchr(P, '=', std::min<std::size_t>(ArenaEnd - P, 128));
    if (!Eq) return;
    const std::string_view Name(P, static_cast<std::size_t>(static_cast<const char*>(Eq) - P));
    PrefetchForRead(&slots_[namefold::NameHash(Name) & (slots_.size() - 1)]);
}

// A value of the old one's length is written over it where the line lies: the line's place, its
// line number and the index all stay as they are, so such a replacement costs a lookup and the
// copy. Only the line's own bytes change, the name spelled as given.
void LineList::Overwrite(char* Line, std::string_view Name, std::string_view Value) noexcept {
    std::memcpy(Line, Name.data(), Name.size());
    std::memcpy(Line + Name.size() + 1, Value.data(), Value.size());
}

void LineList::SetValue(std::string_view Name, std::string_view Value) {
    std::size_t At = 0;
    int I = -1;
    if (Name.find('=') != std::string_view::npos) {
        // No entry has this name (see FindAt).
    } else if (UseIndex()) {
        At = Probe(Name);
        if (At != NoSlot) {
            const Slot S = slots_[At];
            if (!Value.empty() && ValueAt(S, Name.size()).size() == Value.size())
                return Overwrite(WritableArena(S & InAddedBit) + ((S & PlaceBits) >> 3), Name,
                                 Value);
            I = LineOf(At);
        }
    } else {
        I = Scan(Name);
        if (I >= 0 && !Value.empty()) {
            const Ref& R = refs_[static_cast<std::size_t>(I)];
            if (LengthOf(R) == Name.size() + 1 + Value.size())
                return Overwrite(WritableArena(R.InAdded) + R.Offset, Name, Value);
        }
    }
    if (Value.empty()) {
        if (I < 0) return;
        if (!Indexed()) return Delete(I);
        IndexRemoveFirst(At, I);
        Forget(refs_[static_cast<std::size_t>(I)]);
        refs_[static_cast<std::size_t>(I)].Length = Hole;
        holes_.push_back(I);
        CompactAdded();
        return;
    }
    if (I < 0) {
        std::string NewLine;
        NewLine.reserve(Name.size() + 1 + Value.size());
        return Append(NewLine.append(Name).append(1, '=').append(Value));
    }
    // The name folds as before, so the index stays right; only the line's place moves.
    Ref& R = refs_[static_cast<std::size_t>(I)];
    Forget(R);
    R = Store(Name, Value);
    if (Indexed()) slots_[At] = PlaceOf(R) | (slots_[At] & (MaybeLater | ~PlaceBits));
    CompactAdded();
}
