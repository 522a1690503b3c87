// Process: another Windows program started by a test, its input written and
// its output read through pipes, ended by its handle (TerminateProcess) or
// waited for.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <stdexcept>
#include <string>
#include <utility>

class Process {
public:
    // Starts Exe with the command line tail Args (already quoted as needed).
    Process(const std::wstring& Exe, const std::wstring& Args) {
        SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
        HANDLE Write = nullptr, Read = nullptr;
        if (!::CreatePipe(&out_, &Write, &Inherit, 0) || !::CreatePipe(&Read, &in_, &Inherit, 0))
            throw std::runtime_error("CreatePipe failed");
        ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW Start{};
        Start.cb = sizeof Start;
        Start.dwFlags = STARTF_USESTDHANDLES;
        Start.hStdOutput = Write;
        Start.hStdError = Write;
        Start.hStdInput = Read;
        std::wstring Line = L"\"" + Exe + L"\" " + Args;
        PROCESS_INFORMATION Info{};
        const BOOL Started = ::CreateProcessW(Exe.c_str(), Line.data(), nullptr, nullptr, TRUE, 0,
                                              nullptr, nullptr, &Start, &Info);
        ::CloseHandle(Write);
        ::CloseHandle(Read);
        if (!Started) {
            ::CloseHandle(out_);
            ::CloseHandle(in_);
            throw std::runtime_error("CreateProcessW failed: " + std::to_string(::GetLastError()));
        }
        ::CloseHandle(Info.hThread);
        process_ = Info.hProcess;
    }
    // A test that stops early must not leave a program saving forever.
    ~Process() {
        if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process_, 9);
            ::WaitForSingleObject(process_, INFINITE);
        }
        ::CloseHandle(process_);
        ::CloseHandle(out_);
        ::CloseHandle(in_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Up to Size bytes of its output, waiting for the first; empty at its end.
    std::string Read(DWORD Size) {
        std::string Buffer(Size, '\0');
        DWORD N = 0;
        if (!::ReadFile(out_, Buffer.data(), Size, &N, nullptr)) N = 0;
        Buffer.resize(N);
        return Buffer;
    }
    // Bytes to its input; false when it no longer reads.
    bool Write(const std::string& Bytes) {
        DWORD N = 0;
        return ::WriteFile(in_, Bytes.data(), static_cast<DWORD>(Bytes.size()), &N, nullptr) &&
               N == Bytes.size();
    }
    // All the rest of its output, until it ends.
    std::string ReadAll() {
        std::string All;
        for (std::string Piece = Read(4096); !Piece.empty(); Piece = Read(4096)) All += Piece;
        return All;
    }
    // Ends it at once, wherever it is, and waits until it is gone.
    void Kill() {
        ::TerminateProcess(process_, 9);
        ::WaitForSingleObject(process_, INFINITE);
    }
    bool Running() const { return ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    DWORD Wait() {
        ::WaitForSingleObject(process_, INFINITE);
        DWORD Code = 0;
        ::GetExitCodeProcess(process_, &Code);
        return Code;
    }

private:
    HANDLE process_ = nullptr;
    HANDLE out_ = nullptr;
    HANDLE in_ = nullptr;
};

// The full path of a program built beside the running one.
inline std::wstring BesideThisProgram(const std::wstring& Name) {
    std::wstring Self(MAX_PATH, L'\0');
    Self.resize(::GetModuleFileNameW(nullptr, Self.data(), static_cast<DWORD>(Self.size())));
    return Self.substr(0, Self.rfind(L'\\') + 1) + Name;
}
