#include "measurement/InfoWindowStyle.h"

#include <QWidget>

namespace InfoWindowStyle {

void setUpWindow(QWidget* window, bool staysOnTop)
{
    // A tool window, so that it can be kept above the program's window it is placed over (a
    // click into that one must not bury it); other programs' windows still cover it.
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (staysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);
    window->setAttribute(Qt::WA_QuitOnClose, false);
}

QString headerText(int x, int y)
{
    return QStringLiteral("Pixel data (") + QString::number(x) + QStringLiteral(", ") + QString::number(y) +
           QLatin1Char(')');
}

QString notAvailable()
{
    return QStringLiteral("N/A");
}

} // namespace InfoWindowStyle
