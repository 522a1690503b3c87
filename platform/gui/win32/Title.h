// Title: the application's title, named after the executable it runs from.
#pragma once

#include <string>
#include <string_view>

// The file name of ExePath up to its first ".", every letter after the first
// in lower case: C:\Apps\KORVEL.EXE gives "Korvel". Both "\" and "/" end a
// folder's name.
std::wstring ApplicationTitle(std::wstring_view ExePath);
