/*
 * Maps a numeric chip type to its sensor model name with a fixed switch and no stored state.
 */
#include "settings/ChipModel.h"

QString chipModelName(int chipType)
{
    switch (chipType) {
    case 1:
    case 3:
        return QStringLiteral("zc210");
    case 2:
        return QStringLiteral("zc320");
    case 4:
        return QStringLiteral("zc310");
    case 5:
        return QStringLiteral("zc220");
    default:
        return QString();
    }
}
