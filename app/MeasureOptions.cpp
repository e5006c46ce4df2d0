/*
 * Registers the measurement options on a QCommandLineParser and checks their values into the
 * MeasureOptions fields after parsing. addTo() must run before the parser processes the arguments,
 * and read() afterwards. read() checks --measure first, because every other option is refused
 * unless it yielded a frame count. read() stops at the first malformed option with a message in
 * *error; fields read before that point keep their values.
 */
#include "app/MeasureOptions.h"

#include "measurement/DepthQuality.h"

#include <QCommandLineParser>

namespace {
const QString kMeasure = QStringLiteral("measure");
const QString kRegion = QStringLiteral("region");
const QString kGroundTruth = QStringLiteral("ground-truth");
const QString kReport = QStringLiteral("report");
const QString kSweep = QStringLiteral("sweep");
} // namespace

QStringList MeasureOptions::sweepParameters()
{
    // A --sweep name is matched exactly, case included, against these.
    return {QStringLiteral("integration_TOF"), QStringLiteral("integration_grayscale"),
            QStringLiteral("modulation_frequency_index"), QStringLiteral("amplitude_min")};
}

void MeasureOptions::addTo(QCommandLineParser* parser) const
{
    parser->addOption({kMeasure,
                       QStringLiteral("Headless depth quality: connects as --capture does, measures N frames "
                                      "(2 to 300) of the distance view as the camera sent them and writes "
                                      "the metrics as JSON to --report FILE or standard output, then exits "
                                      "(0 on success, 1 with the reason on standard error)."),
                       QStringLiteral("N")});
    parser->addOption({kRegion,
                       QStringLiteral("Region of --measure in sensor coordinates, corners inclusive "
                                      "(default: the central quarter of the ROI)."),
                       QStringLiteral("x1,y1,x2,y2")});
    parser->addOption({kGroundTruth,
                       QStringLiteral("True distance of the region in mm: adds accuracy_error_mm and "
                                      "accuracy_error_percent to the --measure report."),
                       QStringLiteral("MM")});
    parser->addOption({kReport,
                       QStringLiteral("--measure: the JSON file to write; --sweep: a folder for the table "
                                      "(sweep.csv) and the curves (sweep.png)."),
                       QStringLiteral("FILE")});
    parser->addOption(
        {kSweep,
         QStringLiteral("With --measure: sets PARAMETER (integration_TOF, integration_grayscale, "
                        "modulation_frequency_index or amplitude_min) to each value in turn as "
                        "its panel does, lets 3 frames settle, measures N frames and writes one "
                        "JSON object per value to standard output; restores the value after."),
         QStringLiteral("PARAMETER=V1,V2,...")});
}

bool MeasureOptions::read(const QCommandLineParser& parser, QString* error)
{
    // The count must parse as an integer within DepthQuality's kMinimumFrames to kMaximumFrames:
    // "30" gives 30, while "abc" fails the parse.
    if (parser.isSet(kMeasure)) {
        bool ok = false;
        m_frames = parser.value(kMeasure).toInt(&ok);
        if (!ok || m_frames < DepthQuality::kMinimumFrames || m_frames > DepthQuality::kMaximumFrames) {
            *error = QStringLiteral("Not a number of frames (2 to 300): '") + parser.value(kMeasure) +
                     QLatin1Char('\'');
            return false;
        }
    }
    // m_frames stays 0 without --measure, so any of the four options that follow is then an error.
    const bool measuring = m_frames > 0;
    for (const QString& name : {kRegion, kGroundTruth, kReport, kSweep}) {
        if (parser.isSet(name) && !measuring) {
            *error = QStringLiteral("--") + name + QStringLiteral(" goes with --measure");
            return false;
        }
    }
    if (parser.isSet(kRegion)) {
        const QStringList parts = parser.value(kRegion).split(QLatin1Char(','));
        // Four comma-separated integers, spaces allowed. "10, 20,100,80" gives a QRect from
        // (10,20) to (100,80), 91 by 61 pixels because both corners are inclusive; x1 equal to x2
        // is allowed.
        int v[4] = {-1, -1, -1, -1};
        // A wrong count of parts leaves ok false, so the loop is skipped and the region is
        // refused.
        bool ok = parts.size() == 4;
        for (int i = 0; ok && i < 4; ++i)
            v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[0] < 0 || v[1] < 0 || v[2] < v[0] || v[3] < v[1]) {
            *error = QStringLiteral("Not a region x1,y1,x2,y2 with x1 <= x2, y1 <= y2: '") +
                     parser.value(kRegion) + QLatin1Char('\'');
            return false;
        }
        m_region = QRect(QPoint(v[0], v[1]), QPoint(v[2], v[3]));
    }
    if (parser.isSet(kGroundTruth)) {
        bool ok = false;
        m_groundTruthMm = parser.value(kGroundTruth).toDouble(&ok);
        // The negated comparison refuses zero, negative values and NaN, for which the comparison
        // is false.
        if (!ok || !(m_groundTruthMm > 0)) {
            *error = QStringLiteral("Not a distance in mm (above 0): '") + parser.value(kGroundTruth) +
                     QLatin1Char('\'');
            return false;
        }
    }
    // value() of an unset option is empty, which reportPath() callers take as standard output
    // only.
    m_report = parser.value(kReport);
    if (parser.isSet(kSweep)) {
        const QString text = parser.value(kSweep);
        // Without '=', indexOf gives -1 and left(-1) returns the whole text; equals > 0 refuses
        // this case, as it does an empty name before '='.
        const int equals = text.indexOf(QLatin1Char('='));
        const QString name = text.left(equals);
        bool ok = equals > 0 && sweepParameters().contains(name);
        // Every value must be a non-negative integer. "integration_TOF=100, 200,400" gives 100,
        // 200 and 400, while a trailing comma yields an empty value that fails toInt.
        const QStringList values = text.mid(equals + 1).split(QLatin1Char(','));
        for (const QString& value : values) {
            if (!ok)
                break;
            m_sweepValues.append(value.trimmed().toInt(&ok));
            ok = ok && m_sweepValues.last() >= 0;
        }
        if (!ok) {
            *error = QStringLiteral("Not PARAMETER=V1,V2,... with a parameter of ") +
                     sweepParameters().join(QStringLiteral(", ")) + QStringLiteral(": '") + text +
                     QLatin1Char('\'');
            return false;
        }
        // The name is stored only after every value passed, and isSweep() depends on it alone.
        m_sweepParameter = name;
    }
    return true;
}
