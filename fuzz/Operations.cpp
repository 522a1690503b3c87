// Fuzz target: any sequence of the component's operations — adding, inserting
// and deleting lines, reading and writing entries of any name and value,
// loading and saving, with files that change behind the component's back and
// hosts that fail — run on the component and on the model side by side. After
// every step both must have done the same: the same result or the same error
// with the same message, the same lines, the same file.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "Harness.h"

using namespace harness;

namespace {

// Reads the fuzzer's bytes as operations and their arguments; past the end
// every read gives zeros.
class Reader {
public:
    Reader(const std::uint8_t* Data, std::size_t Size) : data_(Data), left_(Size) {}
    bool AtEnd() const { return left_ == 0; }
    std::uint8_t Byte() {
        if (left_ == 0) return 0;
        --left_;
        return *data_++;
    }
    std::string Bytes(std::size_t Length) {
        Length = std::min(Length, left_);
        std::string S(reinterpret_cast<const char*>(data_), Length);
        data_ += Length;
        left_ -= Length;
        return S;
    }
    // A name or value: a length byte, then up to 63 bytes.
    std::string Short() { return Bytes(Byte() % 64); }
    // A file's contents: two length bytes, then up to 4095 bytes.
    std::string Long() { return Bytes((Byte() | Byte() << 8) % 4096); }
    // A line index, mostly small, sometimes at the ends of int's range.
    int Index() {
        const std::uint8_t B = Byte();
        if (B == 0x7F) return INT_MAX;
        if (B == 0x80) return INT_MIN;
        return static_cast<std::int8_t>(B);
    }
    std::int32_t Int32() {
        std::uint32_t V = 0;
        for (int I = 0; I < 4; ++I) V = V << 8 | Byte();
        return static_cast<std::int32_t>(V);
    }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

using Fault = MemoryHost::Fault;

// The faults an input can plan for the host's next read or write of the
// settings file; none takes back what was planned.
const std::optional<Fault> Faults[] = {std::nullopt, Fault::CannotOpen, Fault::CannotCreate,
                                       Fault::WriteFailed};

// The model's side: the lines, the settings file, and what the host will do.
struct Model {
    model::Lines Lines;
    bool HasDir = true, HasName = true;
    std::optional<std::string> File;
    // The last load stopped at a NUL with text after it, and no save has kept that file yet;
    // the copy kept beside the settings file.
    bool TextLeftOut = false;
    std::optional<std::string> Copy;
    // The fault planned for the next read, and for the next write.
    std::optional<Fault> NextRead, NextWrite;

    bool HasPath() const { return HasDir && HasName; }

    std::string Value(const std::string& Name) const {
        const int At = model::Find(Lines, Name);
        if (At < 0) return "";
        const std::string& L = Lines[static_cast<std::size_t>(At)];
        return L.substr(L.find('=') + 1);
    }

    model::Outcome Read(const std::string& Name, std::string (*Convert)(const std::string&)) const {
        const std::string V = Value(Name);
        return V.empty() ? model::ValueNotFound(Name) : model::Ok(Convert(V));
    }

    model::Outcome Write(const std::string& Name, const std::string& V) {
        if (model::HasLineBreak(Name) || model::HasLineBreak(V)) return model::LineBreakRefused();
        const int At = model::Find(Lines, Name);
        if (V.empty()) {
            if (At >= 0) Lines.erase(Lines.begin() + At);
        } else if (At >= 0) {
            Lines[static_cast<std::size_t>(At)] = Name + "=" + V;
        } else {
            Lines.push_back(Name + "=" + V);
        }
        return model::Ok();
    }
};

// Reading stops at the first NUL: text after it, anything but NULs, is left out of the lines.
bool LeavesTextOut(const std::string& File) {
    const std::size_t Nul = File.find('\0');
    return Nul != std::string::npos && std::any_of(File.begin() + static_cast<long>(Nul),
                                                   File.end(), [](char C) { return C != '\0'; });
}

std::string AsIs(const std::string& V) {
    return V;
}
std::string AsInteger(const std::string& V) {
    return std::to_string(model::ParseInteger(V).value_or(-1));
}
std::string AsBoolean(const std::string& V) {
    return V == "True" ? "1" : "0";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Reader In(Data, Size);
    MemoryHost Files;
    TParameter P(nullptr, Files);
    P.SetDir(SettingsDir);
    P.SetFileName(SettingsName);
    Model M;

    for (int Step = 0; !In.AtEnd(); ++Step) {
        model::Outcome Want, Got;
        std::string What;
        // The last sixteen byte values name the operations added last, so that older inputs keep
        // most of their meaning.
        const std::uint8_t Op = In.Byte();
        switch (Op < 240 ? Op % 15 : 15 + Op % 2) {
            case 0: {
                const std::string S = In.Short();
                What = "AddLine(" + Show(S) + ")";
                if (model::HasLineBreak(S)) {
                    Want = model::LineBreakRefused();
                } else {
                    Want = model::Ok(std::to_string(M.Lines.size()));
                    M.Lines.push_back(S);
                }
                Got = Run([&] { return std::to_string(P.AddLine(S)); });
                break;
            }
            case 1: {
                const int I = In.Index();
                const std::string S = In.Short();
                What = "InsertLine(" + std::to_string(I) + ", " + Show(S) + ")";
                if (I < 0 || static_cast<std::size_t>(I) > M.Lines.size()) {
                    Want = model::IndexOutOfRange(I);
                } else if (model::HasLineBreak(S)) {
                    Want = model::LineBreakRefused();
                } else {
                    Want = model::Ok();
                    M.Lines.insert(M.Lines.begin() + I, S);
                }
                Got = Run([&] { return P.InsertLine(I, S), std::string(); });
                break;
            }
            case 2: {
                const int I = In.Index();
                What = "DeleteLine(" + std::to_string(I) + ")";
                if (I < 0 || static_cast<std::size_t>(I) >= M.Lines.size()) {
                    Want = model::IndexOutOfRange(I);
                } else {
                    Want = model::Ok();
                    M.Lines.erase(M.Lines.begin() + I);
                }
                Got = Run([&] { return P.DeleteLine(I), std::string(); });
                break;
            }
            case 3: {
                const std::string N = In.Short();
                What = "ReadValue(" + Show(N) + ")";
                Want = M.Read(N, AsIs);
                Got = Run([&] { return P.ReadValue(N); });
                break;
            }
            case 4: {
                const std::string N = In.Short();
                What = "ReadInteger(" + Show(N) + ")";
                Want = M.Read(N, AsInteger);
                Got = Run([&] { return std::to_string(P.ReadInteger(N)); });
                break;
            }
            case 5: {
                const std::string N = In.Short();
                What = "ReadBoolean(" + Show(N) + ")";
                Want = M.Read(N, AsBoolean);
                Got = Run([&] { return std::string(P.ReadBoolean(N) ? "1" : "0"); });
                break;
            }
            case 6: {
                const std::string N = In.Short(), V = In.Short();
                What = "WriteValue(" + Show(N) + ", " + Show(V) + ")";
                Want = M.Write(N, V);
                Got = Run([&] { return P.WriteValue(N, V), std::string(); });
                break;
            }
            case 7: {
                const std::string N = In.Short();
                const std::int32_t V = In.Int32();
                What = "WriteInteger(" + Show(N) + ", " + std::to_string(V) + ")";
                Want = M.Write(N, std::to_string(V));
                Got = Run([&] { return P.WriteInteger(N, V), std::string(); });
                break;
            }
            case 8: {
                const std::string N = In.Short();
                const bool V = In.Byte() & 1;
                What = "WriteBoolean(" + Show(N) + ", " + (V ? "true" : "false") + ")";
                Want = M.Write(N, V ? "True" : "False");
                Got = Run([&] { return P.WriteBoolean(N, V), std::string(); });
                break;
            }
            case 9: {
                What = "Save()";
                Want = model::Ok();
                // A file whose last load left text out is read again and kept as a copy first;
                // a copy that cannot be made stops the save.
                bool Kept = false;
                if (M.HasPath() && M.TextLeftOut && M.File) {
                    if (std::exchange(M.NextRead, std::nullopt)) {
                        Want = model::CannotCreate(SettingsPath);
                    } else if (LeavesTextOut(*M.File)) {
                        M.Copy = *M.File;
                        Kept = true;
                    }
                }
                if (M.HasPath() && Want == model::Ok()) {
                    const std::optional<Fault> F = std::exchange(M.NextWrite, std::nullopt);
                    if (F == Fault::CannotCreate) {
                        Want = model::CannotCreate(SettingsPath);
                    } else if (F == Fault::WriteFailed) {
                        Want = model::WriteFailed();
                    } else {
                        M.File = model::WriteLines(M.Lines);
                        if (Kept) M.TextLeftOut = false;
                    }
                }
                Got = Run([&] { return P.Save(), std::string(); });
                break;
            }
            case 10: {
                What = "Load()";
                Want = model::Ok();
                if (M.HasPath() && M.File) {
                    if (std::exchange(M.NextRead, std::nullopt))
                        Want = model::CannotOpen(SettingsPath);
                    else {
                        M.Lines = model::ReadLines(*M.File);
                        M.TextLeftOut = LeavesTextOut(*M.File);
                    }
                }
                Got = Run([&] { return P.Load(), std::string(); });
                break;
            }
            case 15: {
                // A run of inserts and deletes with no lookup between them, mostly near the front
                // and at the end, where the name index has the most lines to move.
                const int Edits = In.Byte();
                What = "run of " + std::to_string(Edits) + " inserts and deletes";
                for (int K = 0; K < Edits; ++K) {
                    const std::uint8_t B = In.Byte();
                    const std::size_t Size = M.Lines.size();
                    const std::size_t At =
                        B & 0x40 ? Size - std::min<std::size_t>(Size, B & 0x3) : (B >> 2) % 8;
                    if (B & 0x80 || At >= Size) {
                        // Names from a handful, so that duplicates come and go.
                        const std::string S = std::string(1, "aAbB"[B & 3]) +
                                              (B & 0x20 ? "=" : "") + std::to_string(K);
                        const std::size_t Where = std::min(At, Size);
                        M.Lines.insert(M.Lines.begin() + static_cast<long>(Where), S);
                        Got = Run([&] {
                            return P.InsertLine(static_cast<int>(Where), S), std::string();
                        });
                    } else {
                        M.Lines.erase(M.Lines.begin() + static_cast<long>(At));
                        Got =
                            Run([&] { return P.DeleteLine(static_cast<int>(At)), std::string(); });
                    }
                    if (Got != model::Ok()) break;
                }
                Want = model::Ok();
                break;
            }
            case 16: {
                // Many lines at once, so that lookups go through the name index and not a scan.
                // Up to 256 lines in all: every step compares every line, so more would only slow
                // the fuzzer down.
                const int Count = std::min<int>(
                    In.Byte() + 1, std::max<int>(0, 256 - static_cast<int>(M.Lines.size())));
                What = "AddLine x" + std::to_string(Count);
                for (int K = 0; K < Count; ++K) {
                    const std::string S = std::string(1, "aAbBc"[K % 5]) + "=" + std::to_string(K);
                    M.Lines.push_back(S);
                    Got = Run([&] { return P.AddLine(S), std::string(); });
                }
                Want = model::Ok();
                break;
            }
            case 11: {
                // Another program writes the file.
                M.File = In.Long();
                What = "file := " + Show(*M.File);
                Files.Files[SettingsPath] = *M.File;
                continue;
            }
            case 12:
                What = "file removed";
                M.File.reset();
                Files.Files.erase(SettingsPath);
                continue;
            case 13:
                if (const std::optional<Fault> F = Faults[In.Byte() % 4]) {
                    Files.Inject(*F, 1, SettingsPath);
                    (*F == Fault::CannotOpen ? M.NextRead : M.NextWrite) = F;
                } else {
                    Files.Heal();
                    M.NextRead = M.NextWrite = std::nullopt;
                }
                continue;
            case 14: {
                // An empty Dir or FileName makes Load and Save do nothing.
                const bool OfDir = In.Byte() & 1;
                bool& Has = OfDir ? M.HasDir : M.HasName;
                Has = !Has;
                if (OfDir)
                    P.SetDir(Has ? SettingsDir : "");
                else
                    P.SetFileName(Has ? SettingsName : "");
                continue;
            }
        }
        const std::string At = "step " + std::to_string(Step) + ", " + What + ": ";
        if (Got != Want) Fail(At + Show(Got) + ", expected " + Show(Want));
        if (P.Count() != static_cast<int>(M.Lines.size()))
            Fail(At + "Count " + std::to_string(P.Count()) + ", expected " +
                 std::to_string(M.Lines.size()));
        const model::Lines Lines = LinesOf(P, Files);
        if (Lines != M.Lines) Fail(At + "lines " + Show(Lines) + ", expected " + Show(M.Lines));
        const auto File = Files.Files.find(SettingsPath);
        if ((File == Files.Files.end()) != !M.File || (M.File && File->second != *M.File))
            Fail(At + "the settings file differs from the expected " +
                 Show(M.File.value_or("(none)")));
        const auto Copy = Files.Files.find(SettingsPath + ".bak");
        if ((Copy == Files.Files.end()) != !M.Copy || (M.Copy && Copy->second != *M.Copy))
            Fail(At + "the copy of a file read in part differs from the expected " +
                 Show(M.Copy.value_or("(none)")));
    }
    return 0;
}
