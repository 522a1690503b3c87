// PathRules: how the settings file's directory, name and full path follow from
// the executable's path, as pure functions on texts for either path style.
#pragma once

#include "korvel/platform/Export.h"
#include "korvel/platform/Text.h"

// Windows: delimiters '\' and ':', stepped as code page 932 characters, so a
// 0x5C that closes a double-byte character is no delimiter.
// Posix: the one delimiter '/'.
enum class PathStyle { Windows, Posix };

// The style of the system this library runs on.
KORVEL_API PathStyle HostPathStyle();

// The directory part of Path: everything up to its last delimiter, without
// that delimiter unless it is needed to name a root.
//   Windows: C:\Apps\Tool.exe -> C:\Apps, C:\Tool.exe -> C:\, C:Tool.exe -> C:,
//            \\server\share\Tool.exe -> \\server\share, Tool.exe -> empty.
//   Posix:   /opt/apps/korvel -> /opt/apps, /korvel -> /, korvel -> empty.
KORVEL_API Text ExtractDir(const Text& Path, PathStyle Style);

// The file part of Path with its extension (from the last '.') replaced by
// ".ini": C:\Apps\my.tool.exe -> my.tool.ini, C:\Apps\Tool -> Tool.ini.
KORVEL_API Text MakeDefaultFileName(const Text& Path, PathStyle Style);

// Dir, a delimiter unless Dir's last character already is one, then FileName.
KORVEL_API Text MakeSettingsPath(const Text& Dir, const Text& FileName, PathStyle Style);

// False when Dir ends in a lead byte that stands alone (0x81-0x9F, 0xE0-0xFC):
// the '\' joined after it would close it into a double-byte character (0x81
// and '\' make "―"), and the settings path would name a file in Dir's parent
// folder. Such a Dir has no faithful settings path; Load and Save refuse it
// before any file is touched. Checked in either style, so that both refuse
// it alike.
KORVEL_API bool JoinsFaithfully(const Text& Dir);
