/*
 * Checks that the program's compiled-in resources are usable. Every listed picture path must load
 * as an image that is not blank. The main style sheet must hold the expected font, colours and
 * arrow images, and name only resources that exist. The trace logging category must stay off until
 * the environment switches it on. The picture test runs once per data row.
 */
#include "app/Trace.h"
#include "support/TestMain.h"

#include <QFile>
#include <QImage>
#include <QtTest>

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedPictureLoads_data();
    void everyNamedPictureLoads();
    void styleSheetCarriesTheBindingLook();
    void tracesAreQuietUntilEnabled();
};

// Builds one row per resource path: 14 icons, each of the 6 toolbar pictures in its plain,
// disabled and hover state (18 rows, where the empty state gives for example settings.png), five
// single pictures and four spin-box arrows, 41 rows in all.
void TestResources::everyNamedPictureLoads_data()
{
    QTest::addColumn<QString>("path");
    const char* const icons[] = {"videoStop", "videoStart",   "vertical",   "successful", "shift",
                                 "picture",   "mouse_middle", "mouse_left", "key_alt",    "key_ctrl",
                                 "info",      "important",    "horizontal", "failed"};
    for (const char* icon : icons)
        QTest::addRow("icon %s", icon)
            << QStringLiteral(":/icons/images/icons/%1.png").arg(QLatin1String(icon));
    const char* const tools[] = {"settings", "command", "view", "log", "calibration", "save_load"};
    for (const char* tool : tools) {
        for (const char* state : {"", "_disabled", "_hover"}) {
            QTest::addRow("tool bar %s%s", tool, state)
                << QStringLiteral(":/toolbar/images/toolbar/%1%2.png")
                       .arg(QLatin1String(tool), QLatin1String(state));
        }
    }
    QTest::addRow("splash screen") << QStringLiteral(
        ":/splash_screen/images/splash_screen/splash_screen.png");
    QTest::addRow("crosshair cursor") << QStringLiteral(":/cursors/cursor_crosshair.png");
    QTest::addRow("logo") << QStringLiteral(":/images/logo.png");
    QTest::addRow("window icon") << QStringLiteral(":/application/kestrane-256.png");
    QTest::addRow("small window icon") << QStringLiteral(":/application/kestrane-48.png");
    for (const char* arrow : {"spin_up", "spin_down", "spin_up_disabled", "spin_down_disabled"})
        QTest::addRow("%s", arrow) << QStringLiteral(":/images/%1.png").arg(QLatin1String(arrow));
}

void TestResources::everyNamedPictureLoads()
{
    QFETCH(QString, path);
    // QImage loads straight from the resource path; a path that is absent or not a readable
    // picture gives a null image, which is reported with the path.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    // A picture that is one flat colour would be a drawing that failed silently.
    const QRgb first = image.pixel(0, 0);
    bool varies = false;
    // Both loops stop at the first pixel that differs from the top-left one, so only a picture of
    // one colour is scanned to its end.
    for (int y = 0; y < image.height() && !varies; ++y)
        for (int x = 0; x < image.width() && !varies; ++x)
            varies = image.pixel(x, y) != first;
    QVERIFY2(varies, qPrintable(path));
}

void TestResources::styleSheetCarriesTheBindingLook()
{
    QFile file(QStringLiteral(":/stylesheets/main.qss"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QLatin1String("font-family: Arial")));
    QVERIFY(text.contains(QLatin1String("font-size: 8pt")));
    QVERIFY(text.contains(QLatin1String("rgb(237, 239, 238)")));
    QVERIFY(text.contains(QLatin1String("rgb(35, 142, 194)")));
    QVERIFY(text.contains(QLatin1String("rgb(123, 212, 9)")));
    QVERIFY(text.contains(QLatin1String("url(:/images/spin_up.png)")));
    QVERIFY(text.contains(QLatin1String("url(:/images/spin_down.png)")));
    // Every url() in the sheet must name a resource that exists.
    int from = 0;
    // Visits each url( in turn: the four characters of url( are skipped and the text up to the
    // next closing bracket is the path, so url(:/images/spin_up.png) gives :/images/spin_up.png;
    // the search then resumes from that bracket.
    while ((from = text.indexOf(QLatin1String("url("), from)) >= 0) {
        const int end = text.indexOf(QLatin1Char(')'), from);
        const QString path = text.mid(from + 4, end - from - 4);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        from = end;
    }
}

void TestResources::tracesAreQuietUntilEnabled()
{
    // The category starts disabled; a value of 0 must leave it that way, and only the value 1
    // switches it on.
    QVERIFY(!lcTrace().isDebugEnabled());
    qputenv("KESTRANE_TRACE", "0");
    Trace::enableFromEnvironment();
    QVERIFY(!lcTrace().isDebugEnabled());
    qputenv("KESTRANE_TRACE", "1");
    Trace::enableFromEnvironment();
    QVERIFY(lcTrace().isDebugEnabled());
    // Turns the category back off and clears the variable, so the rest of this process starts
    // quiet again.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrane.trace.debug=false"));
    qunsetenv("KESTRANE_TRACE");
}

KESTRANE_TEST_MAIN(TestResources)
#include "tst_resources.moc"
