/*
 * Feeds one pixel's distance and amplitude into three statistics columns (centimetres, millimetres
 * and LSB), each wired to its own five labels, and can show a frame rate measured between
 * successive setPixel calls that ask for it. Moving to a different pixel clears all three columns
 * before new values arrive. Values outside their valid range reach the columns as not available
 * instead of as samples.
 */
#include "measurement/InfoDistance.h"

#include "app/Trace.h"

#include "ui_InfoDistance.h"

InfoDistance::InfoDistance(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::InfoDistance)
    , distance(StatisticsColumn::Unit::Centimetres)
    , distanceInMm(StatisticsColumn::Unit::Millimetres)
    , amplitude(StatisticsColumn::Unit::Lsb)
{
    InfoWindowStyle::setUpWindow(this, true);
    ui->setupUi(this);
    distance.setLabels(
        {ui->lDistance, ui->lDistanceMin, ui->lDistanceMax, ui->lDistanceAverage, ui->lDistanceVariation});
    distanceInMm.setLabels({ui->lDistanceMm, ui->lDistanceMinMm, ui->lDistanceMaxMm, ui->lDistanceAverageMm,
                            ui->lDistanceVariationMm});
    amplitude.setLabels({ui->lAmplitude, ui->lAmplitudeMin, ui->lAmplitudeMax, ui->lAmplitudeAverage,
                         ui->lAmplitudeVariation});
    // The rate label stays hidden until setPixel asks for it.
    ui->lSpeed->hide();
    // Started here so the first rate shown covers the time since construction.
    frameTimer.start();
}

InfoDistance::~InfoDistance()
{
    ZTRACE() << "-----InfoDistance destroying";
    ZTRACE() << "-----InfoDistance destroyed";
    delete ui;
}

void InfoDistance::setPixel(int x, int y, bool showRate)
{
    ui->lHeader->setText(InfoWindowStyle::headerText(x, y));
    // The last position starts at 0, 0, so a first call for pixel (0, 0) keeps the statistics.
    if (x != lastX || y != lastY)
        statisticsClear(true);
    lastX = x;
    lastY = y;
    if (!showRate) {
        ui->lSpeed->hide();
        return;
    }
    ui->lSpeed->show();
    showFrameRate();
}

void InfoDistance::showFrameRate()
{
    // Two updates within the same millisecond (a frame and a mouse movement) give no rate:
    // the timer keeps running, so the next update shows the rate over both.
    const qint64 elapsed = frameTimer.elapsed();
    if (elapsed <= 0)
        return;
    // Rate is frames per second from one interval: 40 ms elapsed gives 1000 / 40 = 25.00.
    ui->lSpeed->setText(QString::asprintf("Frame rate: %2.2f", 1000.0 / double(elapsed)));
    frameTimer.restart();
}

void InfoDistance::setDistance(int distanceMm)
{
    // Unsigned, so that -1 fails too.
    if (unsigned(distanceMm) >= 300010u) {
        distance.showNotAvailable();
        distanceInMm.showNotAvailable();
    } else {
        distance.show(distanceMm);
        distanceInMm.show(distanceMm);
    }
}

void InfoDistance::setAmplitude(int value, int maximumAmplitude)
{
    // Both ends are valid: a value equal to the maximum is shown, and any negative value reads as
    // not available.
    if (value < 0 || value > maximumAmplitude)
        amplitude.showNotAvailable();
    else
        amplitude.show(value);
}

void InfoDistance::statisticsClear(bool)
{
    distance.clear();
    distanceInMm.clear();
    amplitude.clear();
}
