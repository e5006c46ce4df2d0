#pragma once

#include <QRect>
#include <QString>
#include <QVector>

class QCommandLineParser;

// The options of the headless depth-quality measurement and sweep: --measure N, --region,
// --ground-truth, --report and --sweep PARAMETER=V1,V2,... They are registered on and read from
// the program's command-line parser.
class MeasureOptions final
{
public:
    // The parameters a sweep can step, named as in the configuration file.
    static QStringList sweepParameters();

    void addTo(QCommandLineParser* parser) const;
    // False with `error` set when an option is malformed or goes without --measure.
    bool read(const QCommandLineParser& parser, QString* error);

    // Frames to measure (per sweep value); 0 when --measure is not given.
    int frames() const { return m_frames; }
    // Sensor coordinates, corners inclusive; null when not given (the central quarter of the ROI).
    QRect region() const { return m_region; }
    bool hasGroundTruth() const { return m_groundTruthMm > 0; }
    double groundTruthMm() const { return m_groundTruthMm; }
    // A JSON file for --measure, a folder for --sweep; empty: standard output only.
    QString reportPath() const { return m_report; }
    bool isSweep() const { return !m_sweepParameter.isEmpty(); }
    QString sweepParameter() const { return m_sweepParameter; }
    const QVector<int>& sweepValues() const { return m_sweepValues; }

private:
    int m_frames = 0;
    QRect m_region;
    double m_groundTruthMm = 0;
    QString m_report;
    QString m_sweepParameter;
    QVector<int> m_sweepValues;
};
