// What killed saves left behind: their temporary files, which the next
// successful save of the same file removes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "TemporaryFile.h"

namespace posix {

namespace {

bool IsTemporaryName(std::string_view Name, std::string_view Stem) {
    if (Name.size() != Stem.size() + UniqueLength + TemporarySuffix.size() ||
        !Name.starts_with(Stem) || !Name.ends_with(TemporarySuffix))
        return false;
    for (const char C : Name.substr(Stem.size(), UniqueLength))
        if (!std::isalnum(static_cast<unsigned char>(C))) return false;
    return true;
}

}  // namespace

// Regular files of this user, named as our temporary files are, that no
// running save holds (a running save keeps its lock). Nothing else is opened,
// and nothing waited on.
void RemoveLeftovers(const std::string& Folder, const std::string& Base, const std::string& Ours) {
    const PosixCalls& Sys = SystemCalls();
    const int FolderFd = Sys.Open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (FolderFd < 0) return;
    DIR* Listing = Sys.Fdopendir(FolderFd);
    if (!Listing) {
        Sys.Close(FolderFd);
        return;
    }
    const std::string Stem = TemporaryStem(Base);
    std::vector<std::string> Found;
    while (const dirent* E = Sys.Readdir(Listing))
        if (IsTemporaryName(E->d_name, Stem)) Found.push_back(Folder + "/" + E->d_name);
    Sys.Closedir(Listing);
    for (const std::string& Path : Found) {
        struct stat St;
        if (Path == Ours || Sys.Lstat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode) ||
            St.st_uid != ::geteuid())
            continue;
        Fd F(Sys.Open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
        if (F.Get() >= 0 && Sys.Flock(F.Get(), LOCK_EX | LOCK_NB) == 0 &&
            StillNamedBy(F.Get(), Path))
            Sys.Unlink(Path.c_str());
    }
}

}  // namespace posix
