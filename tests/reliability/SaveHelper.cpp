// The program that the Windows reliability tests start, copy and kill.
//   korvel_save_helper once       loads the settings file beside itself, counts
//                                 its runs in "Runs", saves, and prints its
//                                 ExeName and settings path, one a line
//   korvel_save_helper loop DIR   saves a large and a small version of DIR\tool.ini
//                                 in turn, without end, once it has printed "r";
//                                 a save refused for a held file is no end
// An error is printed as its message, with exit status 2; the program never
// ends by an exception. Output is code page 932.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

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
    for (int I = 0; I < 20000; ++I)
        Large.AddLine("Entry" + std::to_string(I) + "=" +
                      std::string(24, static_cast<char>('a' + I % 26)));
    for (const char* Line : {"header", "Left=1", "Top=2"}) Small.AddLine(Line);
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

}  // namespace

int main(int Argc, char** Argv) {
    try {
        if (Argc == 2 && std::strcmp(Argv[1], "once") == 0) return Once();
        if (Argc == 3 && std::strcmp(Argv[1], "loop") == 0) Loop(Argv[2]);
        std::fputs("usage: korvel_save_helper once | loop DIR\n", stderr);
        return 1;
    } catch (const Exception& E) {
        std::printf("%s\n", E.Message().c_str());
    } catch (const std::exception& E) {
        std::printf("unexpected: %s\n", E.what());
    }
    std::fflush(stdout);
    return 2;
}
