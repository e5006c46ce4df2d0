#pragma once

#include <QString>
#include <QVector>

class QByteArray;

// The settings a raw recording was made with, read from its first frame's key file (the
// .txt beside the .bin that the index names first), and the configuration that asks a
// replay for exactly those: the client's own configuration with these values put in.
struct RecordingSettings
{
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    bool horizontalBinning = false;
    bool verticalBinning = false;
    int rowReduction = 0;
    qint64 frequencyHz = 0;     // 0: not recorded
    int integrationTime2D = -1; // -1: not recorded (the view mode did not use it)
    int integrationTime3D = -1;
    int integrationTime3DHDR = -1;
    bool piDelay = false;
    bool dualMgx = false;
    bool horizontalFlip = false;
    bool verticalFlip = false;
    bool saturation = false;
    bool adcOverflow = false;

    // Reads the first key file of the recording indexFile. False with the reason in *error.
    static bool read(const QString& indexFile, RecordingSettings* settings, QString* error);
    static bool parse(const QByteArray& keys, RecordingSettings* settings, QString* error);

    // The configuration `configuration` (a saved client configuration) with the recorded
    // values in place of its own; the frequency becomes the index of frequenciesHz that
    // equals the recorded one (kept when none does). Elements the file lacks are added.
    QByteArray applyTo(const QByteArray& configuration, const QVector<int>& frequenciesHz) const;
};
