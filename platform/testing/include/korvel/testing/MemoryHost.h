// MemoryHost: a Host whose files live in memory and whose failures the test
// chooses, for testing what stands on the Host without a disk.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/platform/Host.h"

class MemoryHost : public Host {
public:
    // The files, by full path.
    std::map<Text, std::string> Files;
    // What ExecutablePath gives; empty, as for a process with no application.
    Text Executable;
    // Every path the host was asked about (whether it exists, its bytes, new
    // bytes for it), in order, failed accesses included.
    std::vector<Text> Asked;

    // The errors an access can be made to raise, each with the message a
    // real host gives: a read raises CannotOpen (EFOpenError); a write
    // CannotCreate (EFCreateError) or WriteFailed (EWriteError).
    enum class Fault { CannotOpen, CannotCreate, WriteFailed };
    static constexpr int Always = -1;

    // From now on the accesses of Fault's kind (reads or writes) raise it:
    // those to Path only, or to any file when Path is empty; the next Times of
    // them, or every one while Times is Always. Replaces the fault planned
    // for that kind before.
    void Inject(Fault What, int Times = Always, const Text& Path = "");
    // Takes every planned fault back.
    void Heal();

    bool FileExists(const Text& Path) override;
    // EFOpenError for a file that is not there, as a real host raises.
    std::string ReadFile(const Text& Path) override;
    void WriteFile(const Text& Path, std::string_view Bytes) override;
    Text ExecutablePath() override;

private:
    struct Plan {
        Fault What;
        int Times;
        Text Path;
    };
    // Raises the planned fault when it applies to Path, and counts it.
    static void Strike(std::optional<Plan>& Planned, const Text& Path);

    std::optional<Plan> reads_;
    std::optional<Plan> writes_;
};
