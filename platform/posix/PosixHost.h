// PosixHost: the real Host on a POSIX system. Paths arrive as code page 932
// texts and go to the file system as UTF-8. Each concept has a file of its
// own: reading (ReadFile.cpp), the save (SaveFile.cpp, with its temporary file
// in TemporaryFile.cpp and the clearing of what killed saves left in
// Leftovers.cpp), and the executable's path (ExecutablePath.cpp).
#pragma once

#include "korvel/platform/Host.h"

namespace posix {

class PosixHost final : public Host {
public:
    bool FileExists(const Text& Path) override;
    std::string ReadFile(const Text& Path) override;
    std::optional<std::string> ReadFileIfExists(const Text& Path) override;
    std::optional<FileBytes> ReadFileBytesIfExists(const Text& Path) override;
    void WriteFile(const Text& Path, std::string_view Bytes) override;
    void WriteFileFrom(const Text& Path, ByteSource& Source) override;
    Text ExecutablePath() override;
    std::string ExecutableHostPath() override;
};

}  // namespace posix
