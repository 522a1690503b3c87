// Harness: what the fuzz targets and the reliability tests share — where the
// fuzzed component keeps its settings file (on the tests' in-memory host), a
// way to record what one operation of the component did, the check that every
// entry is found where the model finds it, and a stop with a readable report
// when the component and the model disagree.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HostPath.h"
#include "Model.h"
#include "korvel/settings/Param.h"
#include "korvel/testing/MemoryHost.h"

namespace harness {

// Where the fuzzed component keeps its settings file.
inline const Text SettingsDir = HostPath("/s");
inline const Text SettingsName = "tool.ini";
inline const Text SettingsPath = HostPath("/s/tool.ini");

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

// Each entry of Lines, the lines P holds, looked up in P: ReadValue gives
// the value of the first entry of that name, as a scan from the first line
// finds it, or EValueName when that value is empty. One line of report for
// each lookup that differs; empty when none does.
inline std::string LookupDifferences(TParameter& P, const model::Lines& Lines) {
    std::string Report;
    for (const std::string& Line : Lines) {
        const std::size_t Eq = Line.find('=');
        if (Eq == std::string::npos) continue;
        const std::string Name = Line.substr(0, Eq);
        const std::string& First = Lines[static_cast<std::size_t>(model::Find(Lines, Name))];
        const std::string Value = First.substr(First.find('=') + 1);
        const model::Outcome Want = Value.empty() ? model::ValueNotFound(Name) : model::Ok(Value);
        const model::Outcome Got = Run([&] { return P.ReadValue(Name); });
        if (Got != Want)
            Report +=
                "ReadValue(" + Show(Name) + "): " + Show(Got) + ", expected " + Show(Want) + "\n";
    }
    return Report;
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
