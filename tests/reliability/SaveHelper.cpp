// The program that the Windows reliability tests start, copy and kill.
//   korvel_save_helper once       loads the settings file beside itself, counts
//                                 its runs in "Runs", saves, and prints its
//                                 ExeName and settings path, one a line
//   korvel_save_helper loop DIR   saves a large and a small version of DIR\tool.ini
//                                 in turn, without end, once it has printed "r";
//                                 a save refused for a held file is no end
//   korvel_save_helper rounds DIR WHICH
//                                 prints "r", then saves SaverList(WHICH) as
//                                 DIR\tool.ini for each "g" it reads, printing
//                                 "0" when saved, "1" when not, until it reads "s"
//   korvel_save_helper hold FILE MS
//                                 opens FILE as a reader does (sharing reading
//                                 only), prints "r", and lets go after MS
//                                 milliseconds; 0: never
// An error is printed as its message, with exit status 2; the program never
// ends by an exception. Output is code page 932.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "SaverLists.h"
#include "korvel/platform/HostEncoding.h"
#include "korvel/settings/Param.h"

namespace {

int Once() {
    TParameter P(nullptr);
    P.LoadFromApplication();
    int Runs = 0;
    try {
        Runs = P.ReadInteger("Runs");
    } catch (const EValueName&) {
    }
    P.WriteInteger("Runs", Runs + 1);
    P.Save();
    std::printf("%s\n%s\\%s\n", P.ExeName().c_str(), P.Dir().c_str(), P.FileName().c_str());
    return 0;
}

[[noreturn]] void Loop(const Text& Dir) {
    TParameter Large(nullptr), Small(nullptr);
    for (TParameter* P : {&Large, &Small}) {
        P->SetDir(Dir);
        P->SetFileName("tool.ini");
    }
    for (const std::string& Line : LargeVersion()) Large.AddLine(Line);
    for (const std::string& Line : SmallVersion()) Small.AddLine(Line);
    std::fputs("r", stdout);
    std::fflush(stdout);
    for (int I = 0;; ++I) {
        try {
            (I % 2 ? Small : Large).Save();
        } catch (const EFCreateError&) {
            // Another program held the file through every try: the save is
            // refused as promised, and the next one goes on. Any other error
            // ends the program.
        }
    }
}

int Rounds(const Text& Dir, int Which) {
    TParameter P(nullptr);
    P.SetDir(Dir);
    P.SetFileName("tool.ini");
    for (const std::string& Line : SaverList(Which)) P.AddLine(Line);
    std::fputs("r", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) == 'g') {
        bool Saved = true;
        try {
            P.Save();
        } catch (const Exception&) {
            Saved = false;
        }
        std::fputs(Saved ? "0" : "1", stdout);
        std::fflush(stdout);
    }
    return 0;
}

int Hold(const Text& File, DWORD Milliseconds) {
    std::wstring Wide;
    if (!hostencoding::Cp932ToWide(File, Wide)) return 1;
    const HANDLE H = ::CreateFileW(Wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H == INVALID_HANDLE_VALUE) return 1;
    std::fputs("r", stdout);
    std::fflush(stdout);
    ::Sleep(Milliseconds == 0 ? INFINITE : Milliseconds);
    ::CloseHandle(H);
    return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    try {
        if (Argc == 2 && std::strcmp(Argv[1], "once") == 0) return Once();
        if (Argc == 3 && std::strcmp(Argv[1], "loop") == 0) Loop(Argv[2]);
        if (Argc == 4 && std::strcmp(Argv[1], "rounds") == 0)
            return Rounds(Argv[2], std::atoi(Argv[3]));
        if (Argc == 4 && std::strcmp(Argv[1], "hold") == 0)
            return Hold(Argv[2], static_cast<DWORD>(std::atol(Argv[3])));
        std::fputs("usage: korvel_save_helper once | loop DIR | rounds DIR WHICH | hold FILE MS\n",
                   stderr);
        return 1;
    } catch (const Exception& E) {
        std::printf("%s\n", E.Message().c_str());
    } catch (const std::exception& E) {
        std::printf("unexpected: %s\n", E.what());
    }
    std::fflush(stdout);
    return 2;
}
