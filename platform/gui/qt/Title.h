// Title: the application's title, named after the executable it runs from.
#pragma once

#include <QString>

// The file name of ExePath up to its first ".", every letter after the first
// in lower case: /opt/apps/KORVEL.bin gives "Korvel".
QString ApplicationTitle(const QString& ExePath);
