/*
 * Compares PhaseTable::word with PhaseTable::exactWord over grids of integer in-phase and
 * quadrature pairs, then along the axes, the diagonals and the pairs beside the positive axis.
 * Mismatches are counted rather than failing at once, so a single verification at the end reports
 * how many pairs differ and which came first.
 */
#include "sim/PhaseTable.h"
#include "support/TestMain.h"

#include <QtTest>

// The replay's table-driven phase gives exactly the words of std::atan2 for the correlation
// pairs that integer samples can make.
class TestPhaseTable : public QObject
{
    Q_OBJECT

private slots:
    void sameWordsAsTheExactPhase_data();
    void sameWordsAsTheExactPhase();
};

void TestPhaseTable::sameWordsAsTheExactPhase_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("step");
    // Step 1 up to 200 covers every small pair; larger limits use a step to keep the grid small,
    // e.g. 8190 with step 13 gives 1261 values for each sample.
    QTest::addRow("every small pair") << 200 << 1;
    QTest::addRow("the whole range of four samples") << 8190 << 13;
    QTest::addRow("two samples about the zero level") << 2048 << 3;
}

void TestPhaseTable::sameWordsAsTheExactPhase()
{
    QFETCH(int, limit);
    QFETCH(int, step);
    const PhaseTable table;
    int differing = 0;
    QString first;
    for (int in = -limit; in <= limit; in += step) {
        for (int quadrature = -limit; quadrature <= limit; quadrature += step) {
            const int got = table.word(in, quadrature);
            const int want = PhaseTable::exactWord(in, quadrature);
            // The post-increment compares the old count with zero, so only the first mismatch
            // writes the text.
            if (got != want && differing++ == 0)
                first = QStringLiteral("%1,%2: %3 instead of %4").arg(in).arg(quadrature).arg(got).arg(want);
        }
    }
    // The axes, the diagonals and the last pairs before a full turn, where octants meet.
    for (int a = 1; a <= limit; a += step) {
        // (a, 1) sits next to (a, -1) so that both sides of the wrap at zero are checked.
        for (const auto& pair : {std::pair<int, int>{a, 0},
                                 {0, a},
                                 {-a, 0},
                                 {0, -a},
                                 {a, a},
                                 {-a, a},
                                 {a, -a},
                                 {-a, -a},
                                 {a, -1},
                                 {a, 1}}) {
            if (table.word(pair.first, pair.second) != PhaseTable::exactWord(pair.first, pair.second) &&
                differing++ == 0)
                first = QStringLiteral("%1,%2").arg(pair.first).arg(pair.second);
        }
    }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 differ, first %2").arg(differing).arg(first)));
}

KESTRANE_TEST_MAIN(TestPhaseTable)
#include "tst_phasetable.moc"
