// The program that crash_states.py records under strace and loads crash states with (POSIX).
//   korvel_crash_state_helper save DIR VERSION [unprivileged]
//       saves the list VERSION as DIR/tool.ini with TParameter, then writes "saved VERSION" to
//       its output (the mark in the recording that the save reported success); with
//       "unprivileged", as user and group 65534 when run as root
//   korvel_crash_state_helper meet DIR VERSION VERSION
//       two processes, each saving one of the lists as DIR/tool.ini, started at one moment
//   korvel_crash_state_helper check VERSION...
//       for each path read from its input, one a line: loads it as a settings file, with
//       TParameter and with the line list through the host, and answers "VERSION" for the list
//       it holds whole, "none" when there is no file, or "other: " and what was loaded
// The lists: A, B and C, short files such as the program writes (B the longest, C the shortest),
// and L, a million lines. An error is printed as its message, with exit status 2; the program
// never ends by an exception.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LineList.h"
#include "korvel/platform/Host.h"
#include "korvel/settings/Param.h"

namespace {

using Lines = std::vector<std::string>;

std::optional<Lines> Version(const std::string& Name) {
    // The header line and the text are code page 932 bytes, as the program writes them.
    const std::string Header = "\x83\x4A\x83\x8B\x83\x94\x83\x47\x83\x8B\x82\xCC\x90\xDD\x92\xE8";
    if (Name == "A")
        return Lines{Header,
                     "Left=100",
                     "Top=80",
                     "Width=640",
                     "Height=480",
                     "Maximized=False",
                     "Text=\x93\xFA\x96\x7B\x8C\xEA"};
    if (Name == "B")
        return Lines{Header,
                     "Left=1210",
                     "Top=745",
                     "Width=1024",
                     "Height=768",
                     "Maximized=True",
                     "Text=\x8C\x8E\x96\x96\x82\xCC\x8F\x57\x8C\x76\x82\xF0\x8A\x6D\x94\x46"
                     "\x82\xB7\x82\xE9\x81\x42"};
    if (Name == "C") return Lines{Header, "Left=5"};
    if (Name == "L") {
        Lines Large;
        Large.reserve(1'000'000);
        for (int I = 0; I < 1'000'000; ++I)
            Large.push_back("Entry" + std::to_string(I) + "=" + std::to_string(I * 7 % 100003));
        return Large;
    }
    return std::nullopt;
}

void Say(const std::string& Line) {
    // One write, so that the recording shows the mark as one call.
    const std::string Out = Line + "\n";
    (void)!::write(1, Out.data(), Out.size());
}

bool DropPrivileges() {
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
}

int Save(const std::string& Dir, const std::string& Name, const Lines& L) {
    TParameter P(nullptr);
    P.SetDir(Dir);
    P.SetFileName("tool.ini");
    for (const std::string& Line : L) P.AddLine(Line);
    P.Save();
    Say("saved " + Name);
    return 0;
}

int Meet(const std::string& Dir, const std::string& First, const std::string& Second) {
    const std::optional<Lines> Lists[] = {Version(First), Version(Second)};
    if (!Lists[0] || !Lists[1]) return 1;
    int Go[2];
    if (::pipe(Go) != 0) return 1;
    pid_t Children[2];
    for (int I = 0; I < 2; ++I) {
        Children[I] = ::fork();
        if (Children[I] < 0) return 1;
        if (Children[I] == 0) {
            ::close(Go[1]);
            char C;
            if (::read(Go[0], &C, 1) != 1) ::_exit(1);
            int Status = 2;
            try {
                Status = Save(Dir, I == 0 ? First : Second, *Lists[I]);
            } catch (const Exception& E) {
                Say(E.Message());
            }
            ::_exit(Status);
        }
    }
    ::close(Go[0]);
    (void)!::write(Go[1], "gg", 2);
    ::close(Go[1]);
    int Worst = 0;
    for (const pid_t Child : Children) {
        int Status = 0;
        if (::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
            Worst = 2;
    }
    return Worst;
}

// A line as printable ASCII: any other byte as \xNN.
std::string Shown(std::string_view Line) {
    std::string Out;
    for (const char C : Line.substr(0, 40)) {
        const auto B = static_cast<unsigned char>(C);
        if (B >= 0x20 && B < 0x7F && B != '\\') {
            Out += C;
        } else {
            char Escaped[5];
            std::snprintf(Escaped, sizeof Escaped, "\\x%02X", B);
            Out += Escaped;
        }
    }
    return Out + (Line.size() > 40 ? "..." : "");
}

// What a file holds, as the library loads it.
std::string Judge(const std::string& Path, const std::map<std::string, Lines>& Versions) {
    Host& Files = Host::Default();
    std::optional<FileBytes> Bytes = Files.ReadFileBytesIfExists(Path);
    if (!Bytes) return "none";
    LineList Loaded;
    Loaded.Assign(std::move(*Bytes));
    TParameter P(nullptr);
    const size_t Slash = Path.rfind('/');
    P.SetDir(Path.substr(0, Slash));
    P.SetFileName(Path.substr(Slash + 1));
    P.Load();
    for (const auto& [Name, L] : Versions) {
        if (static_cast<size_t>(Loaded.Count()) != L.size() || P.Count() != Loaded.Count())
            continue;
        bool Same = true;
        for (int I = 0; Same && I < Loaded.Count(); ++I) Same = Loaded.Line(I) == L[I];
        if (Same) return Name;
    }
    std::string Seen = "other: " + std::to_string(Loaded.Count()) + " lines";
    if (Loaded.Count() > 0) {
        const std::string_view First = Loaded.Line(0), Last = Loaded.Line(Loaded.Count() - 1);
        Seen += ", the first \"" + Shown(First) + "\", the last \"" + Shown(Last) + "\"";
    }
    return Seen;
}

int Check(int Count, char** Names) {
    std::map<std::string, Lines> Versions;
    for (int I = 0; I < Count; ++I) {
        std::optional<Lines> L = Version(Names[I]);
        if (!L) return 1;
        Versions.emplace(Names[I], std::move(*L));
    }
    for (std::string Path; std::getline(std::cin, Path);) {
        std::string Answer;
        try {
            Answer = Judge(Path, Versions);
        } catch (const Exception& E) {
            Answer = "other: the load failed: " + E.Message();
        }
        std::cout << Answer << std::endl;
    }
    return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    try {
        const std::string Command = Argc > 1 ? Argv[1] : "";
        if ((Argc == 4 || Argc == 5) && Command == "save") {
            const std::optional<Lines> L = Version(Argv[3]);
            if (!L) return 1;
            if (Argc == 5 && (std::strcmp(Argv[4], "unprivileged") != 0 || !DropPrivileges())) {
                std::fputs("cannot save as an ordinary user\n", stderr);
                return 1;
            }
            return Save(Argv[2], Argv[3], *L);
        }
        if (Argc == 5 && Command == "meet") return Meet(Argv[2], Argv[3], Argv[4]);
        if (Argc >= 3 && Command == "check") return Check(Argc - 2, Argv + 2);
        std::fputs(
            "usage: korvel_crash_state_helper save DIR VERSION [unprivileged] | "
            "meet DIR VERSION VERSION | check VERSION...\n",
            stderr);
        return 1;
    } catch (const Exception& E) {
        Say(E.Message());
    } catch (const std::exception& E) {
        Say(std::string("unexpected: ") + E.what());
    }
    return 2;
}
