#include "frames/DataPixelfield.h"
#include "render/RangeCensus.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QtTest>

Q_DECLARE_METATYPE(RangeCensus::Hidden)

// The count behind the image window's note on black pixels and its "Auto range": which values
// are measurements, what the range and a blanking filter leave shown, and the percentiles.
class TestRangeCensus : public QObject
{
    Q_OBJECT

private slots:
    void census_data();
    void census();
};

void TestRangeCensus::census_data()
{
    QTest::addColumn<QVector<int>>("values"); // written from the field's first cell on
    QTest::addColumn<int>("blanked");         // measured cells a filter then marks with 7
    QTest::addColumn<int>("measured");
    QTest::addColumn<int>("shown");
    QTest::addColumn<RangeCensus::Hidden>("hidden");
    QTest::addColumn<int>("low"); // 2nd and 98th percentile, -1 when nothing is measured
    QTest::addColumn<int>("high");

    QVector<int> far;
    for (int k = 0; k < 100; ++k)
        far << 1000 + k;
    QTest::addRow("the whole frame beyond the range")
        << far << 0 << 100 << 0 << RangeCensus::Hidden::OutOfRange << 1001 << 1098;

    QVector<int> inside;
    for (int k = 0; k < 100; ++k)
        inside << 40 + k % 41;
    QTest::addRow("in range but mostly blanked by edges")
        << inside << 60 << 100 << 40 << RangeCensus::Hidden::Filtered << 40 << 80;
    QTest::addRow("a few edges leave most shown")
        << inside << 10 << 100 << 90 << RangeCensus::Hidden::None << 40 << 80;

    QVector<int> half = far.mid(0, 50) + inside.mid(0, 50);
    QTest::addRow("exactly half shown is not most")
        << half << 0 << 100 << 50 << RangeCensus::Hidden::OutOfRange << 40 << 1048;
    QTest::addRow("one more than half is")
        << far.mid(0, 49) + inside.mid(0, 51) << 0 << 100 << 51 << RangeCensus::Hidden::None << 40 << 1047;

    QTest::addRow("status codes and gaps are not measurements")
        << QVector<int>{65300, 65400, 65500, -1, -1, 60, 70} << 0 << 2 << 2 << RangeCensus::Hidden::None << 60
        << 70;
    QTest::addRow("nothing measured says nothing")
        << QVector<int>{65300, 65300, -1} << 0 << 0 << 0 << RangeCensus::Hidden::None << -1 << -1;
    QTest::addRow("a single value is both ends")
        << QVector<int>{0} << 0 << 1 << 0 << RangeCensus::Hidden::OutOfRange << 0 << 0;
}

void TestRangeCensus::census()
{
    QFETCH(QVector<int>, values);
    QFETCH(int, blanked);
    QFETCH(int, measured);
    QFETCH(int, shown);
    QFETCH(RangeCensus::Hidden, hidden);
    QFETCH(int, low);
    QFETCH(int, high);

    Settings settings;
    DataPixelfield field(&settings);
    field.clear();
    QVERIFY(field.cellCount() >= values.size());
    std::copy(values.begin(), values.end(), field.cells());

    RangeCensus census;
    census.take(field, 40, 80);
    QCOMPARE(census.measured(), measured);
    for (int k = 0, marked = 0; marked < blanked && k < field.cellCount(); ++k) {
        if (RangeCensus::isMeasured(field.cells()[k])) {
            field.cells()[k] = 7; // the edge marker lies below the range
            ++marked;
        }
    }
    census.takeFiltered(field, 40, 80);
    QCOMPARE(census.shown(), shown);
    QCOMPARE(census.hidden(), hidden);

    int lowValue = -1;
    int highValue = -1;
    QCOMPARE(census.percentiles(0.02, 0.98, lowValue, highValue), low >= 0);
    QCOMPARE(lowValue, low);
    QCOMPARE(highValue, high);

    // The next frame starts a new count.
    field.clear();
    census.take(field, 40, 80);
    QCOMPARE(census.measured(), 0);
    QCOMPARE(census.hidden(), RangeCensus::Hidden::None);
}

KESTRANE_TEST_MAIN(TestRangeCensus)
#include "tst_rangecensus.moc"
