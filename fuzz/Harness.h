// Harness: what the fuzz targets share — a host that keeps files in memory and
// can be told to fail its next access to the settings file, a way to record
// what one operation of the component did, and a check that stops the run with
// a readable report when the component and the model disagree.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "HostPath.h"
#include "Model.h"
#include "korvel/settings/Param.h"

namespace harness {

// Where the fuzzed component keeps its settings file.
inline const Text SettingsDir = HostPath("/s");
inline const Text SettingsName = "tool.ini";
inline const Text SettingsPath = HostPath("/s/tool.ini");

class MemoryHost : public Host {
public:
    enum class Fault { None, Read, WriteCreate, WriteStream };

    std::map<Text, std::string> Files;
    Fault Next = Fault::None;  // applies to the next access to SettingsPath, then clears

    bool FileExists(const Text& Path) override { return Files.count(Path) != 0; }

    std::string ReadFile(const Text& Path) override {
        if (Path == SettingsPath && std::exchange(Next, Fault::None) == Fault::Read)
            throw EFOpenError::CannotOpen(Path);
        return Files.at(Path);
    }

    void WriteFile(const Text& Path, std::string_view Bytes) override {
        if (Path == SettingsPath) {
            const Fault F = std::exchange(Next, Fault::None);
            if (F == Fault::WriteCreate) throw EFCreateError::CannotCreate(Path);
            if (F == Fault::WriteStream) throw EWriteError::WriteFailed();
        }
        Files[Path] = std::string(Bytes);
    }

    Text ExecutablePath() override { return Text(); }
};

[[noreturn]] inline void Fail(const std::string& What) {
    std::fprintf(stderr, "\n*** %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

// Bytes shown so that CR, LF, NUL and code page 932 stay readable in a report.
inline std::string Show(const std::string& S) {
    std::string Out = "\"";
    for (unsigned char C : S) {
        if (C >= 0x20 && C < 0x7F && C != '\\' && C != '"') {
            Out += static_cast<char>(C);
        } else {
            char Hex[5];
            std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
            Out += Hex;
        }
    }
    return Out + "\"";
}

inline std::string Show(const model::Outcome& O) {
    return O.Error.empty() ? "ok " + Show(O.Result) : O.Error + " " + Show(O.Message);
}

inline std::string Show(const model::Lines& L) {
    std::string Out = "[";
    for (const std::string& Line : L) Out += (Out.size() > 1 ? ", " : "") + Show(Line);
    return Out + "]";
}

// What Op did: its result, or the error it raised with its message.
template <typename Op>
model::Outcome Run(Op&& Call) {
    try {
        return model::Ok(Call());
    } catch (const EValueName& E) {
        return {"EValueName", E.Message(), ""};
    } catch (const EInvalidLine& E) {
        return {"EInvalidLine", E.Message(), ""};
    } catch (const EStringListError& E) {
        return {"EStringListError", E.Message(), ""};
    } catch (const EFOpenError& E) {
        return {"EFOpenError", E.Message(), ""};
    } catch (const EFCreateError& E) {
        return {"EFCreateError", E.Message(), ""};
    } catch (const EWriteError& E) {
        return {"EWriteError", E.Message(), ""};
    } catch (const EPathEncoding& E) {
        return {"EPathEncoding", E.Message(), ""};
    } catch (const Exception& E) {
        return {"Exception", E.Message(), ""};
    }
}

// Every line of P, seen through a save to a file of its own: the component
// offers no other view of its lines. Dir and FileName come back as they were.
inline model::Lines LinesOf(TParameter& P, MemoryHost& Files) {
    const Text Dir = P.Dir(), Name = P.FileName();
    P.SetDir(HostPath("/observe"));
    P.SetFileName("lines.ini");
    P.Save();
    P.SetDir(Dir);
    P.SetFileName(Name);
    const auto It = Files.Files.find(HostPath("/observe/lines.ini"));
    const model::Lines L = model::ReadLines(It->second);
    // Lines never hold a line break, so the saved bytes must be exactly these lines.
    if (model::WriteLines(L) != It->second)
        Fail("saved bytes are not lines ended by CR LF: " + Show(It->second));
    Files.Files.erase(It);
    return L;
}

}  // namespace harness
