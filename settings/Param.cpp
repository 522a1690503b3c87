#include "korvel/settings/Param.h"

#include <optional>
#include <string_view>
#include <utility>

#include "IntegerText.h"
#include "LineList.h"
#include "SettingsMessages.h"
#include "korvel/settings/PathRules.h"

EValueName EValueName::NotFound(const Text& Name) {
    return EValueName(settingsmessages::NameNotFound(Name));
}

EInvalidLine EInvalidLine::HasLineBreak() {
    return EInvalidLine(settingsmessages::LineBreakInLine);
}

namespace {

// A line with one of these could not come back from the file as the same line.
void CheckLineText(std::string_view S) {
    if (!LineList::FitsOnALine(S)) throw EInvalidLine::HasLineBreak();
}

// Gives the host the file's bytes a megabyte at a time: a settings file of
// any usual size goes out in one write, and a huge one is never held whole a
// second time beside the list.
class LineSource final : public ByteSource {
public:
    explicit LineSource(const LineList& Lines) : lines_(Lines) {
        buffer_.reserve(PieceSize + 4096);
    }
    std::string_view Next() override {
        buffer_.clear();
        next_ = lines_.SerializeInto(next_, buffer_, PieceSize);
        return buffer_;
    }

private:
    static constexpr std::size_t PieceSize = 1 << 20;
    const LineList& lines_;
    std::string buffer_;
    int next_ = 0;
};

// The last load stopped at a NUL byte and left out text the file holds after it, which the save
// about to replace the file would lose: the file as it is now is kept beside it first, as Path
// ".bak", written as carefully as a save (one copy; the next such case replaces it). Returns
// whether it was kept. The file is read again rather than kept from the load, so that no second
// copy of a large file lives as long as the component, and so that what is kept is what the save
// replaces: a file saved meanwhile that no longer leaves text out is not kept. Where the copy
// cannot be made the save must not go on: EFCreateError for Path, or EWriteError once writing the
// copy had begun.
bool KeepFileReadInPart(Host& Files, const Text& Path) {
    std::optional<FileBytes> Former;
    try {
        Former = Files.ReadFileBytesIfExists(Path);
    } catch (const EFOpenError&) {
        throw EFCreateError::CannotCreate(Path);
    }
    if (!Former || !LineList::LeavesTextOut(Former->View())) return false;
    try {
        Files.WriteFile(Path + ".bak", Former->View());
    } catch (const EFCreateError&) {
        throw EFCreateError::CannotCreate(Path);
    }
    return true;
}

}  // namespace

TParameter::TParameter(TComponent* Owner) : TParameter(Owner, Host::Default()) {}

TParameter::TParameter(TComponent* Owner, Host& Files)
    : TComponent(Owner), lines_(std::make_unique<LineList>()), host_(Files) {}

TParameter::~TParameter() = default;

void TParameter::SetDir(const Text& Value) {
    dir_ = !Value.empty() || exeName_.empty() ? Value : ExtractDir(exeName_, HostPathStyle());
}

void TParameter::SetFileName(const Text& Value) {
    fileName_ =
        !Value.empty() || exeName_.empty() ? Value : MakeDefaultFileName(exeName_, HostPathStyle());
}

void TParameter::SetExeName(const Text& Value) {
    exeName_ = Value;
    if (exeName_.empty()) return;
    if (dir_.empty()) dir_ = ExtractDir(exeName_, HostPathStyle());
    if (fileName_.empty()) fileName_ = MakeDefaultFileName(exeName_, HostPathStyle());
}

int TParameter::GetLineCount() {
    return lines_->Count();
}

int TParameter::AddLine(const Text& S) {
    CheckLineText(S);
    lines_->Append(S);
    return lines_->Count() - 1;
}

void TParameter::LoadFromApplication() {
    const Text Path = host_.ExecutablePath();
    if (Path.empty()) return;
    SetExeName(Path);
    Load();
}

void TParameter::InsertLine(int Index, const Text& S) {
    if (Index < 0 || Index > lines_->Count()) throw EStringListError::IndexOutOfRange(Index);
    CheckLineText(S);
    lines_->Insert(Index, S);
}

void TParameter::DeleteLine(int Index) {
    if (Index < 0 || Index >= lines_->Count()) throw EStringListError::IndexOutOfRange(Index);
    lines_->Delete(Index);
}

Text TParameter::SettingsPath() const {
    return MakeSettingsPath(dir_, fileName_, HostPathStyle());
}

// The settings path, refused when joining Dir to FileName would change what Dir names.
Text TParameter::CheckedSettingsPath() const {
    const Text Path = SettingsPath();
    if (!JoinsFaithfully(dir_)) throw EPathEncoding::NotRepresentable(Path);
    return Path;
}

void TParameter::Load() {
    if (dir_.empty() || fileName_.empty()) return;
    std::optional<FileBytes> Bytes = host_.ReadFileBytesIfExists(CheckedSettingsPath());
    if (Bytes) lines_->Assign(std::move(*Bytes));
}

void TParameter::Save() {
    if (dir_.empty() || fileName_.empty()) return;
    const Text Path = CheckedSettingsPath();
    const bool Kept = lines_->TextLeftOut() && KeepFileReadInPart(host_, Path);
    LineSource Source(*lines_);
    host_.WriteFileFrom(Path, Source);
    // The file that left text out is kept and replaced: later saves are ordinary ones.
    if (Kept) lines_->ForgetTextLeftOut();
}

Text TParameter::ReadValue(const Text& Name) const {
    const std::string_view Value = lines_->Value(Name);
    if (Value.empty()) throw EValueName::NotFound(Name);
    return Text(Value);
}

int TParameter::ReadInteger(const Text& Name) const {
    return integertext::Parse(ReadValue(Name)).value_or(-1);
}

bool TParameter::ReadBoolean(const Text& Name) const {
    return ReadValue(Name) == "True";
}

void TParameter::WriteValue(const Text& Name, const Text& Value) {
    CheckLineText(Name);
    CheckLineText(Value);
    lines_->SetValue(Name, Value);
}

void TParameter::WriteInteger(const Text& Name, int Value) {
    WriteValue(Name, integertext::Format(Value));
}

void TParameter::WriteBoolean(const Text& Name, bool Value) {
    WriteValue(Name, Value ? "True" : "False");
}
