/*
 * Builds a title from an executable path: its file name, cut at the first dot, recased.
 */
#include "Title.h"

QString ApplicationTitle(const QString& ExePath) {
    QString Name = ExePath.mid(ExePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.indexOf(QLatin1Char('.'));
    if (Dot >= 0) Name.truncate(Dot);
    return Name.left(1) + Name.mid(1).toLower();
}
