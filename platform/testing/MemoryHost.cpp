/*
 * Keeps files in a map keyed by path and records in Asked each path that reads, writes and
 * FileExists ask about. Inject plans a read or write fault, Strike raises it before ReadFile or
 * WriteFile touches the map, and Heal drops both plans.
 */
#include "korvel/testing/MemoryHost.h"

#include "korvel/platform/Exception.h"

void MemoryHost::Inject(Fault What, int Times, const Text& Path) {
    // A CannotOpen fault plans a read; the others plan a write. A new plan replaces the last one
    // of its kind, and a Times of 0 cancels it.
    std::optional<Plan>& Planned = What == Fault::CannotOpen ? reads_ : writes_;
    if (Times == 0)
        Planned.reset();
    else
        Planned = Plan{What, Times, Path};
}

void MemoryHost::Heal() {
    reads_.reset();
    writes_.reset();
}

void MemoryHost::Strike(std::optional<Plan>& Planned, const Text& Path) {
    // A plan with an empty path matches every path.
    if (!Planned || (!Planned->Path.empty() && Planned->Path != Path)) return;
    const Fault What = Planned->What;
    // Always never counts down; a Times of 2 fails two calls, then the plan is cleared.
    if (Planned->Times != Always && --Planned->Times <= 0) Planned.reset();
    switch (What) {
        case Fault::CannotOpen:
            throw EFOpenError::CannotOpen(Path);
        case Fault::CannotCreate:
            throw EFCreateError::CannotCreate(Path);
        case Fault::WriteFailed:
            throw EWriteError::WriteFailed();
    }
}

bool MemoryHost::FileExists(const Text& Path) {
    Asked.push_back(Path);
    return Files.count(Path) != 0;
}

std::string MemoryHost::ReadFile(const Text& Path) {
    Asked.push_back(Path);
    Strike(reads_, Path);
    const auto It = Files.find(Path);
    if (It == Files.end()) throw EFOpenError::CannotOpen(Path);
    return It->second;
}

void MemoryHost::WriteFile(const Text& Path, std::string_view Bytes) {
    Asked.push_back(Path);
    Strike(writes_, Path);
    Files[Path] = std::string(Bytes);
}

Text MemoryHost::ExecutablePath() {
    return Executable;
}
