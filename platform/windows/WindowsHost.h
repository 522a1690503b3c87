// WindowsHost: the real Host on Windows. Paths arrive as code page 932 texts
// and go to Win32's W calls as UTF-16. Each concept has a file of its own:
// reading (ReadFile.cpp), the save (SaveFile.cpp, with its temporary file in
// TemporaryFile.cpp and the clearing of what killed saves left in
// Leftovers.cpp), and the executable's path (ExecutablePath.cpp).
#pragma once

#include "korvel/platform/Host.h"

namespace windows {

class WindowsHost final : public Host {
public:
    bool FileExists(const Text& Path) override;
    std::string ReadFile(const Text& Path) override;
    std::optional<std::string> ReadFileIfExists(const Text& Path) override;
    std::optional<FileBytes> ReadFileBytesIfExists(const Text& Path) override;
    void WriteFile(const Text& Path, std::string_view Bytes) override;
    void WriteFileFrom(const Text& Path, ByteSource& Source) override;
    Text ExecutablePath() override;
    // UTF-8, converted from what Win32 gives; a lone surrogate becomes U+FFFD.
    std::string ExecutableHostPath() override;
};

}  // namespace windows
