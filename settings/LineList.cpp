#include "LineList.h"

#include <cstring>

#include "NameFold.h"

namespace {

std::string_view NameOf(std::string_view Line, bool& IsEntry) noexcept {
    const std::size_t Eq = Line.find('=');
    IsEntry = Eq != std::string_view::npos;
    return IsEntry ? Line.substr(0, Eq) : std::string_view();
}

// Compacting the added lines costs a pass over every line, so it waits until
// enough replaced bytes have piled up to pay for it.
constexpr std::size_t CompactAfter = 64 * 1024;

}  // namespace

std::string_view LineList::Line(int Index) const noexcept {
    const Ref& R = refs_[static_cast<std::size_t>(Index)];
    const std::string& Arena = R.InAdded ? added_ : loaded_;
    return std::string_view(Arena.data() + R.Offset, R.Length);
}

LineList::Ref LineList::Store(std::string_view S) {
    Ref R{added_.size(), 1, S.size()};
    added_.append(S);
    return R;
}

void LineList::Forget(const Ref& R) noexcept {
    // Bytes in loaded_ stay until the next Assign; they are bounded by the file's size.
    if (R.InAdded) addedGarbage_ += R.Length;
}

void LineList::CompactAdded() {
    if (addedGarbage_ < CompactAfter || addedGarbage_ < added_.size() / 2) return;
    std::string Live;
    Live.reserve(added_.size() - addedGarbage_);
    for (Ref& R : refs_) {
        if (!R.InAdded) continue;
        const std::size_t Offset = Live.size();
        Live.append(added_, R.Offset, R.Length);
        R.Offset = Offset;
    }
    added_ = std::move(Live);
    addedGarbage_ = 0;
}

void LineList::Append(std::string_view S) {
    refs_.push_back(Store(S));
    bool IsEntry;
    const std::string_view Name = NameOf(S, IsEntry);
    if (indexed_ && IsEntry)
        IndexInsert(Count() - 1, Name, static_cast<std::uint32_t>(namefold::NameHash(Name)));
}

void LineList::Insert(int Index, std::string_view S) {
    if (Index == Count()) return Append(S);
    const Ref R = Store(S);
    refs_.insert(refs_.begin() + Index, R);
    Invalidate();
}

void LineList::Delete(int Index) {
    Forget(refs_[static_cast<std::size_t>(Index)]);
    refs_.erase(refs_.begin() + Index);
    Invalidate();
    CompactAdded();
}

void LineList::Assign(std::string&& Bytes) {
    loaded_ = std::move(Bytes);
    added_.clear();
    addedGarbage_ = 0;
    refs_.clear();
    Invalidate();

    const char* const Begin = loaded_.data();
    const char* const Nul = static_cast<const char*>(std::memchr(Begin, '\0', loaded_.size()));
    const char* const End = Nul ? Nul : Begin + loaded_.size();

    // The next CR and the next LF are each searched for only once they have
    // been passed, so a file of lone CRs (or lone LFs) still reads in linear time.
    auto Next = [End](const char* From, char C) {
        const void* Hit = std::memchr(From, C, static_cast<std::size_t>(End - From));
        return Hit ? static_cast<const char*>(Hit) : End;
    };
    const char* NextCr = Next(Begin, '\r');
    const char* NextLf = Next(Begin, '\n');
    for (const char* At = Begin; At < End;) {
        if (NextCr < At) NextCr = Next(At, '\r');
        if (NextLf < At) NextLf = Next(At, '\n');
        const char* LineEnd = NextCr < NextLf ? NextCr : NextLf;
        refs_.push_back(Ref{static_cast<std::uint64_t>(At - Begin), 0,
                            static_cast<std::uint64_t>(LineEnd - At)});
        if (LineEnd == End) break;
        At = LineEnd + (*LineEnd == '\r' && LineEnd + 1 < End && LineEnd[1] == '\n' ? 2 : 1);
    }
}

std::string LineList::Serialize() const {
    std::size_t Size = 0;
    for (const Ref& R : refs_) Size += R.Length + 2;
    std::string Out;
    Out.reserve(Size);
    for (int I = 0; I < Count(); ++I) {
        Out.append(Line(I));
        Out.append("\r\n", 2);
    }
    return Out;
}

void LineList::GrowIndex() const {
    std::vector<Slot> Old = std::move(slots_);
    slots_.assign(Old.size() * 2, Slot{-1, 0});
    used_ = 0;
    const std::size_t Mask = slots_.size() - 1;
    for (const Slot& S : Old) {
        if (S.Line < 0) continue;
        std::size_t At = S.Hash & Mask;
        while (slots_[At].Line >= 0) At = (At + 1) & Mask;
        slots_[At] = S;
        ++used_;
    }
}

std::int32_t LineList::IndexInsert(std::int32_t L, std::string_view Name, std::uint32_t Hash) const {
    if ((used_ + 1) * 2 > slots_.size()) GrowIndex();
    const std::size_t Mask = slots_.size() - 1;
    for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
        Slot& S = slots_[At];
        if (S.Line < 0) {
            S = Slot{L, Hash};
            ++used_;
            return L;
        }
        bool IsEntry;
        if (S.Hash == Hash && namefold::NamesEqual(NameOf(Line(S.Line), IsEntry), Name)) return S.Line;
    }
}

void LineList::BuildIndex() const {
    std::size_t Size = 16;
    while (Size < refs_.size() * 2) Size *= 2;
    slots_.assign(Size, Slot{-1, 0});
    used_ = 0;
    for (int I = 0; I < Count(); ++I) {
        bool IsEntry;
        const std::string_view Name = NameOf(Line(I), IsEntry);
        if (IsEntry) IndexInsert(I, Name, static_cast<std::uint32_t>(namefold::NameHash(Name)));
    }
    indexed_ = true;
}

int LineList::Find(std::string_view Name) const {
    if (!indexed_) BuildIndex();
    const auto Hash = static_cast<std::uint32_t>(namefold::NameHash(Name));
    const std::size_t Mask = slots_.size() - 1;
    for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
        const Slot& S = slots_[At];
        if (S.Line < 0) return -1;
        bool IsEntry;
        if (S.Hash == Hash && namefold::NamesEqual(NameOf(Line(S.Line), IsEntry), Name)) return S.Line;
    }
}

std::string_view LineList::Value(std::string_view Name) const {
    const int I = Find(Name);
    if (I < 0) return std::string_view();
    const std::string_view L = Line(I);
    return L.substr(L.find('=') + 1);
}

void LineList::SetValue(std::string_view Name, std::string_view Value) {
    const int I = Find(Name);
    if (Value.empty()) {
        if (I >= 0) Delete(I);
        return;
    }
    std::string NewLine;
    NewLine.reserve(Name.size() + 1 + Value.size());
    NewLine.append(Name).append(1, '=').append(Value);
    if (I < 0) return Append(NewLine);
    // The name folds as before, so the index stays right.
    Forget(refs_[static_cast<std::size_t>(I)]);
    refs_[static_cast<std::size_t>(I)] = Store(NewLine);
    CompactAdded();
}
