/*
 * Drives a scope window that plots one value per pixel of a sensor rectangle as steps against
 * pixel index, for distance, amplitude or signal level, with two horizontal marker lines, an
 * average line and an optional moving-average curve. The rectangle lives in four spin boxes whose
 * slots write it back to the pixel-scope settings and rescale the x axis. setShown(true) loads the
 * region, shows the window and connects pickers, zoomer and settings signals; setShown(false)
 * closes it and disconnects them. Each frame arrives through setData, one vector or mga and mgb in
 * FLIM mode, is copied into the scope's own buffers, turned into step points and replotted while
 * visible. Minimum, maximum and average live in spin boxes that callers read and write, a box at
 * its minimum meaning no data.
 */
#include "measurement/InfoPixelScope.h"

#include "app/Trace.h"
#include "measurement/InfoWindowStyle.h"
#include "measurement/PlotStyle.h"
#include "render/DistanceLabeler.h"
#include "settings/Settings.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_zoomer.h>

#include "ui_InfoPixelScope.h"

#include <qnumeric.h>

#include <algorithm>

namespace {
// The settings mode index that puts a signal-level scope into FLIM mode; see flimMode.
constexpr int flimModeIndex = 10;

// Y1 and Y2 are 16-bit positions shown in their boxes; distances at the low modulation
// frequencies reach far beyond them (60-240 m in mm) and stay at the nearest end of the box
// instead of wrapping to negative values.
int16_t lineValue(double value, const QSpinBox* box)
{
    // The box's range is narrowed to the int16 range first so the result fits the return type:
    // 80000 with a box maximum of 50000 gives 32767.
    const double low = qMax(-32768.0, double(box->minimum()));
    const double high = qMin(32767.0, double(box->maximum()));
    return int16_t(qBound(low, value, high));
}
const QColor averageColour(255, 0, 255);
const QColor flimAverageColour(100, 50, 255);

// Major step and largest number of minor ticks of the pixel-index axis for N pixels.
void xAxisSteps(unsigned n, double& step, int& minor)
{
    // Each bound is exclusive: 320 pixels falls in the n < 500 band, a major tick every 50 pixels
    // with at most 5 minor ticks.
    if (n < 20) {
        step = 1;
        minor = 0;
    } else if (n < 50) {
        step = 2;
        minor = 2;
    } else if (n < 500) {
        step = 50;
        minor = 5;
    } else if (n < 5000) {
        step = 500;
        minor = 5;
    } else {
        step = 5000;
        minor = 5;
    }
}

// The same for a value axis spanning a values.
void yAxisSteps(int a, double& step, int& minor)
{
    struct Band
    {
        int below;
        double step;
        int minor;
    };
    static const Band bands[] = {{20, 1, 0},     {50, 2, 2},     {200, 20, 5},      {500, 50, 5},
                                 {1000, 100, 5}, {3000, 200, 4}, {INT_MAX, 2000, 5}};
    // Bands are tried in ascending order and the first whose bound exceeds the span wins; the
    // INT_MAX band catches every larger span, so step and minor are always set. A span of 2048
    // gives step 200 with 4 minor ticks.
    for (const Band& band : bands) {
        if (a < band.below) {
            step = band.step;
            minor = band.minor;
            return;
        }
    }
}
} // namespace

InfoPixelScope::InfoPixelScope(Settings* settings, int scopeType, QWidget* parent)
    : QWidget(parent)
    , settings(settings)
    , type(uint8_t(scopeType))
    , distanceLabeler(new DistanceLabeler(settings, this))
    , ui(new Ui::InfoPixelScope)
{
    InfoWindowStyle::setUpWindow(this, false);
    // The form connects its controls by name; none of them changes before the plot is set up.
    ui->setupUi(this);
    // A box at its lowest value reads "no data": the figures of a rectangle whose pixels held
    // nothing, which must not read as a distance or a level.
    for (QSpinBox* box : {ui->sbMin, ui->sbMax, ui->sbAverage})
        box->setSpecialValueText(noDataText());
    plot = ui->plot;
    // buildPlot must come before the axis updates: updateXAxis draws the marker lines and sets the
    // moving-average pen, both on curves created there.
    buildPlot();
    setTypeTexts();
    updateXAxis();
    updateYAxis();
    zoomer = new QwtPlotZoomer(plot->canvas(), false);
    zoomer->setTrackerMode(QwtPicker::AlwaysOff);
    zoomer->setRubberBandPen(QPen(Qt::darkGray));
    // In a Qwt zoomer MouseSelect2 returns to the zoom base and MouseSelect3 steps back one level,
    // so Shift with right click resets the zoom and a plain right click undoes one step.
    zoomer->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ShiftModifier);
    zoomer->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton);
    zoomer->setKeyPattern(QwtEventPattern::KeyRedo, Qt::Key_I, Qt::ShiftModifier);
    zoomer->setKeyPattern(QwtEventPattern::KeyUndo, Qt::Key_O, Qt::ShiftModifier);
    zoomer->setKeyPattern(QwtEventPattern::KeyHome, Qt::Key_Escape);
    // Takes the scales set above as the zoom base, the state Escape returns to.
    zoomer->setZoomBase(false);
    // The box is set from the moving window's length, not the other way round.
    ui->sbWindowLength->setValue(movingWindow.length());
}

InfoPixelScope::~InfoPixelScope()
{
    ZTRACE() << "-----InfoPixelScope destroying";
    ZTRACE() << "-----InfoPixelScope destroyed";
    delete ui;
}

void InfoPixelScope::buildPlot()
{
    PlotStyle::setUp(plot);
    PlotStyle::addGrid(plot, QColor(230, 230, 230));

    const bool flim = flimMode();
    using PlotStyle::makeCurve;
    using PlotStyle::pen;
    // Every curve draws as steps, including the two-point horizontal lines.
    const int steps = QwtPlotCurve::Steps;
    currentCurve = makeCurve(pen(QColor(0, 0, 255), 1.9), steps, QwtPlot::yLeft);
    mgbCurve = makeCurve(pen(QColor(0, 255, 0), 1.9), steps, QwtPlot::yLeft);
    // The difference curves use the right axis, which only the FLIM paths scale and enable.
    differenceCurve = makeCurve(pen(Qt::black, 1.9), steps, QwtPlot::yRight);
    y1Line = makeCurve(pen(QColor(255, 0, 0), 1.5, Qt::DashDotLine), steps, QwtPlot::yLeft);
    y2Line = makeCurve(pen(QColor(0, 170, 0), 1.5, Qt::DashDotDotLine), steps, QwtPlot::yLeft);
    // The average colour is chosen from the mode in force when the plot is built.
    averageLine =
        makeCurve(pen(flim ? flimAverageColour : averageColour, 1.5, Qt::DashLine), steps, QwtPlot::yLeft);
    mgbAverageLine = makeCurve(pen(QColor(0, 180, 0), 1.5, Qt::DashLine), steps, QwtPlot::yLeft);
    averageDifferenceLine = makeCurve(pen(Qt::black, 1.5, Qt::DashLine), steps, QwtPlot::yRight);
    movingAverageCurve = makeCurve(pen(Qt::black, 2.0), steps, QwtPlot::yLeft);
    // Every curve stays attached (the plot deletes it) and is shown or hidden frame by frame.
    for (QwtPlotCurve* curve : {currentCurve, mgbCurve, differenceCurve, y1Line, y2Line, averageLine,
                                mgbAverageLine, averageDifferenceLine, movingAverageCurve}) {
        curve->attach(plot);
        curve->setVisible(false);
    }

    PlotStyle::setAxisTitle(plot, QwtPlot::xBottom, QStringLiteral("pixel index"), 8, false);

    auto makePicker = [this](Qt::MouseButton button) {
        auto* picker = new QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                         QwtPicker::ActiveOnly, plot->canvas());
        picker->setStateMachine(new QwtPickerClickPointMachine);
        picker->setMousePattern(QwtEventPattern::MouseSelect1, button, Qt::ControlModifier);
        picker->setRubberBandPen(QPen(Qt::darkGray));
        return picker;
    };
    y1Picker = makePicker(Qt::RightButton);
    y2Picker = makePicker(Qt::LeftButton);
}

void InfoPixelScope::setTypeTexts()
{
    QString axisTitle;
    QString minimum;
    QString maximum;
    QString average;
    QString showAverage;
    // The defaults, an LSB suffix and a maximum of 2047, are the signal-level case; distance and
    // amplitude override them.
    QString suffix = QStringLiteral(" LSB");
    int yMaximum = 2047;
    switch (type) {
    case Distance:
        axisTitle = QStringLiteral("distance [mm]");
        minimum = QStringLiteral("Minimum distance");
        maximum = QStringLiteral("Maximum distance");
        average = QStringLiteral("Average distance");
        showAverage = QStringLiteral("Show average distance");
        suffix = QStringLiteral(" mm");
        yMaximum = 6000;
        break;
    case Amplitude:
        axisTitle = QStringLiteral("amplitude [LSB]");
        minimum = QStringLiteral("Minimum amplitude");
        maximum = QStringLiteral("Maximum amplitude");
        average = QStringLiteral("Average amplitude");
        showAverage = QStringLiteral("Show average amplitude");
        yMaximum = settings->distanceCalculation()->maxAmplitude();
        break;
    default:
        axisTitle =
            flimMode() ? QStringLiteral("mga mgb signal level [LSB]") : QStringLiteral("signal level [LSB]");
        minimum = QStringLiteral("Minimum signal level");
        maximum = QStringLiteral("Maximum signal level");
        average = QStringLiteral("Average signal level");
        showAverage = QStringLiteral("Show average signal level");
        break;
    }
    PlotStyle::setAxisTitle(plot, QwtPlot::yLeft, axisTitle, 8, false);
    ui->lYAxisMin->setText(minimum);
    ui->lMin->setText(minimum);
    ui->lYAxisMax->setText(maximum);
    ui->lMax->setText(maximum);
    ui->lAverage->setText(average);
    ui->cbShowAverage->setText(showAverage);
    // Every box that holds a plotted value gets the same unit suffix.
    for (QSpinBox* box : {ui->sbYAxisMin, ui->sbYAxisMax, ui->sbHLine1, ui->sbHLine2, ui->sbHLineDiff,
                          ui->sbMin, ui->sbMax, ui->sbAverage, ui->sbAverage1})
        box->setSuffix(suffix);
    // When this changes the value, on_sbYAxisMax_valueChanged rescales the left axis.
    ui->sbYAxisMax->setValue(yMaximum);
}

bool InfoPixelScope::flimMode() const
{
    // FLIM applies only to a signal-level scope; a distance or amplitude scope never counts as
    // FLIM whatever the mode index.
    return type == SignalLevel && settings->modeIndex() == flimModeIndex;
}

// The rectangle

int InfoPixelScope::topLeftX() const
{
    return ui->sbTopLeftX->value();
}

int InfoPixelScope::topLeftY() const
{
    return ui->sbTopLeftY->value();
}

int InfoPixelScope::bottomRightX() const
{
    return ui->sbBottomRightX->value();
}

int InfoPixelScope::bottomRightY() const
{
    return ui->sbBottomRightY->value();
}

unsigned InfoPixelScope::pixelCount() const
{
    // Bounds are inclusive: columns 10..19 and a single row 5..5 give 10 × 1 = 10 pixels.
    const auto columns = uint16_t(ui->sbBottomRightX->value() - ui->sbTopLeftX->value() + 1);
    const auto rows = uint16_t(ui->sbBottomRightY->value() - ui->sbTopLeftY->value() + 1);
    return unsigned(columns) * unsigned(rows);
}

bool InfoPixelScope::isMovingWindowEnabled() const
{
    return ui->cbEnableMovingWindow->isChecked();
}

void InfoPixelScope::loadRegion()
{
    // Read all four first: each box's slot writes the rectangle back.
    const SettingsPixelScope* scope = settings->pixelScope();
    const int x1 = scope->x1();
    const int x2 = scope->x2();
    const int y1 = scope->y1();
    const int y2 = scope->y2();
    const SettingsROI* roi = settings->roi();
    ui->sbTopLeftX->setValue(x1);
    ui->sbTopLeftY->setValue(y1);
    ui->sbBottomRightX->setValue(x2);
    ui->sbBottomRightY->setValue(y2);
    // For the two chip types listed, the top-left row may reach the ROI's last row; for the others
    // it stops at the row above the sensor's middle.
    const bool wholeHeight = settings->chipType() == 4 || settings->chipType() == 5;
    // The ranges come after the values; QSpinBox clamps a value outside its new range and then
    // fires that box's slot again.
    ui->sbTopLeftX->setRange(roi->x1(), roi->sensorWidth() - 1);
    ui->sbTopLeftY->setRange(roi->y1(), wholeHeight ? roi->y2() : roi->sensorHeight() / 2 - 1);
    ui->sbBottomRightX->setRange(roi->x1(), roi->x2());
    ui->sbBottomRightY->setRange(roi->y1(), roi->y2());
}

void InfoPixelScope::storeColumns()
{
    // Both columns are written because either box's slot can move the other one.
    settings->pixelScope()->setX1(ui->sbTopLeftX->value());
    settings->pixelScope()->setX2(ui->sbBottomRightX->value());
}

void InfoPixelScope::setZoomBase()
{
    // Re-bases the zoom on the current scales, so Escape returns to the new pixel range rather
    // than the old one.
    if (zoomer)
        zoomer->setZoomBase(false);
}

void InfoPixelScope::on_sbTopLeftX_valueChanged(int TopLeftX)
{
    // The right edge can't go left of the left edge; in single-column mode it follows the left
    // edge exactly, and that nested slot stores the columns before this one does.
    ui->sbBottomRightX->setMinimum(TopLeftX);
    if (ui->cbSingleColumn->isChecked())
        ui->sbBottomRightX->setValue(TopLeftX);
    storeColumns();
    updateXAxis();
    setZoomBase();
}

void InfoPixelScope::on_sbTopLeftY_valueChanged(int TopLeftY)
{
    ui->sbBottomRightY->setMinimum(TopLeftY);
    if (ui->cbSingleRow->isChecked())
        ui->sbBottomRightY->setValue(TopLeftY);
    // Only the top row is stored here; the bottom row is stored by its own slot, including when it
    // follows this one.
    settings->pixelScope()->setY1(TopLeftY);
    updateXAxis();
    setZoomBase();
}

void InfoPixelScope::on_sbBottomRightX_valueChanged(int BottomRightX)
{
    // In single-column mode the left edge keeps the wider maximum set on toggling, since the right
    // edge follows it anyway.
    if (!ui->cbSingleColumn->isChecked())
        ui->sbTopLeftX->setMaximum(BottomRightX);
    storeColumns();
    updateXAxis();
    setZoomBase();
}

void InfoPixelScope::on_sbBottomRightY_valueChanged(int BottomRightY)
{
    if (!ui->cbSingleRow->isChecked())
        ui->sbTopLeftY->setMaximum(BottomRightY);
    settings->pixelScope()->setY2(BottomRightY);
    updateXAxis();
    setZoomBase();
}

void InfoPixelScope::on_cbSingleRow_toggled(bool checked)
{
    // Unchecking only re-enables the box; the rectangle keeps its current rows.
    if (!checked) {
        ui->sbBottomRightY->setEnabled(true);
        return;
    }
    // Single row and single column exclude each other.
    ui->cbSingleColumn->setChecked(false);
    ui->sbBottomRightY->setEnabled(false);
    // The row spans the whole sensor width, and the top row may then move down to the ROI's last
    // row, the bottom row following it through on_sbTopLeftY_valueChanged.
    ui->sbBottomRightY->setValue(ui->sbTopLeftY->value());
    ui->sbTopLeftX->setValue(0);
    ui->sbBottomRightX->setValue(settings->roi()->sensorWidth() - 1);
    ui->sbTopLeftY->setMaximum(settings->roi()->y2());
}

void InfoPixelScope::on_cbSingleColumn_toggled(bool checked)
{
    if (!checked) {
        ui->sbBottomRightX->setEnabled(true);
        return;
    }
    ui->cbSingleRow->setChecked(false);
    ui->sbBottomRightX->setEnabled(false);
    ui->sbBottomRightX->setValue(ui->sbTopLeftX->value());
    ui->sbTopLeftY->setValue(0);
    ui->sbBottomRightY->setValue(settings->roi()->sensorHeight() - 1);
    ui->sbTopLeftX->setMaximum(settings->roi()->x2());
}

void InfoPixelScope::onROIChanged()
{
    const SettingsROI* roi = settings->roi();
    const bool wholeHeight = settings->chipType() == 4 || settings->chipType() == 5;
    // The rectangle is reset to one row across the ROI: for the two chip types the ROI's middle
    // row, e.g. y1 20 and height 200 give row 120, else the row above the sensor's middle, e.g.
    // height 240 gives 119.
    const int middleRow = wholeHeight ? roi->y1() + roi->height() / 2 : roi->sensorHeight() / 2 - 1;
    ui->sbTopLeftX->setRange(roi->x1(), roi->sensorWidth() - 1);
    ui->sbTopLeftX->setValue(roi->x1());
    ui->sbTopLeftY->setMinimum(roi->y1());
    ui->sbTopLeftY->setMaximum(wholeHeight ? roi->y2() : middleRow);
    ui->sbTopLeftY->setValue(middleRow);
    ui->sbBottomRightX->setRange(roi->x1(), roi->x2());
    ui->sbBottomRightX->setValue(roi->x2());
    ui->sbBottomRightY->setRange(roi->y1(), roi->y2());
    ui->sbBottomRightY->setValue(middleRow);
    // Both modes end unchecked, so every box is enabled again.
    ui->cbSingleColumn->setChecked(false);
    ui->cbSingleRow->setChecked(false);
    updateXAxis();
}

// Axes and lines

void InfoPixelScope::updateXAxis()
{
    const unsigned n = pixelCount();
    double step = 1;
    int minor = 0;
    xAxisSteps(n, step, minor);
    // Pixel i is centred on i, so n pixels span -0.5 to n - 0.5, the same edges the step points
    // use.
    plot->setAxisScale(QwtPlot::xBottom, -0.5, double(n) - 0.5, step);
    plot->setAxisMaxMinor(QwtPlot::xBottom, minor);
    // The window's averages belong to the old rectangle and are dropped.
    if (isMovingWindowEnabled())
        movingWindow.clear();
    updateLines();
    // A thinner moving-average pen above 100 pixels.
    movingAverageCurve->setPen(PlotStyle::pen(Qt::black, n <= 100 ? 2.0 : 1.5));
    plot->replot();
}

void InfoPixelScope::updateYAxis()
{
    // The right axis is scaled to plus and minus the difference limit and shown only while the
    // average or the difference is on.
    if (flimMode()) {
        const int limit = ui->sbMaximumDiff->value();
        plot->setAxisScale(QwtPlot::yRight, -limit, limit);
        plot->enableAxis(QwtPlot::yRight, ui->cbShowAverage->isChecked() || showDifference);
    }
    // The span counts both ends: 0 to 2047 gives 2048, so step 200.
    const int a = ui->sbYAxisMax->value() - ui->sbYAxisMin->value() + 1;
    double step = 1;
    int minor = 0;
    yAxisSteps(a, step, minor);
    plot->setAxisScale(QwtPlot::yLeft, ui->sbYAxisMin->value(), ui->sbYAxisMax->value(), step);
    plot->setAxisMaxMinor(QwtPlot::yLeft, minor);
    plot->replot();
}

void InfoPixelScope::updateLines()
{
    // A marker line at 0 is hidden unless min/max tracking is on.
    const bool tracking = ui->cbTrackMinMax->isChecked();
    setLinePoints(y1Line, hLine1);
    setCurveShown(y1Line, hLine1 != 0 || tracking);
    setLinePoints(y2Line, hLine2);
    setCurveShown(y2Line, hLine2 != 0 || tracking);
}

void InfoPixelScope::on_sbYAxisMin_valueChanged(int yMin)
{
    // Keeps the minimum at least one below the maximum; setValue re-enters this slot with the
    // corrected value before the axis is updated.
    if (yMin >= ui->sbYAxisMax->value())
        ui->sbYAxisMin->setValue(ui->sbYAxisMax->value() - 1);
    updateYAxis();
}

void InfoPixelScope::on_sbYAxisMax_valueChanged(int yMax)
{
    // Same rule from the other side: the maximum is pushed to one above the minimum.
    if (ui->sbYAxisMin->value() >= yMax)
        ui->sbYAxisMax->setValue(ui->sbYAxisMin->value() + 1);
    updateYAxis();
}

void InfoPixelScope::onHLine1Selected(const QPointF& point)
{
    // Picking a line switches tracking off, so the next frame's trackMinMax doesn't move the
    // picked line away.
    hLine1 = lineValue(point.y(), ui->sbHLine1);
    // setValue runs on_sbHLine1_valueChanged when the value changes, which updates the difference
    // box.
    ui->sbHLine1->setValue(hLine1);
    ui->cbTrackMinMax->setChecked(false);
    updateLines();
    plot->replot();
}

void InfoPixelScope::onHLine2Selected(const QPointF& point)
{
    hLine2 = lineValue(point.y(), ui->sbHLine2);
    ui->sbHLine2->setValue(hLine2);
    ui->cbTrackMinMax->setChecked(false);
    updateLines();
    plot->replot();
}

void InfoPixelScope::on_sbHLine1_valueChanged(int hLine1Y)
{
    hLine1 = lineValue(hLine1Y, ui->sbHLine1);
    ui->sbHLineDiff->setValue(ui->sbHLine2->value() - ui->sbHLine1->value());
    updateLines();
}

void InfoPixelScope::on_sbHLine2_valueChanged(int hLine2Y)
{
    hLine2 = lineValue(hLine2Y, ui->sbHLine2);
    ui->sbHLineDiff->setValue(ui->sbHLine2->value() - ui->sbHLine1->value());
    updateLines();
}

void InfoPixelScope::onZoomed(const QRectF& rectangleCoordinates)
{
    // The zoom rectangle's y is its lower value; both ends are truncated to int and each setValue
    // runs its axis slot, which rescales and keeps the minimum below the maximum.
    ui->sbYAxisMin->setValue(int(rectangleCoordinates.y()));
    ui->sbYAxisMax->setValue(int(rectangleCoordinates.y() + rectangleCoordinates.height()));
}

void InfoPixelScope::onModulationFrequencyChanged()
{
    // Ignored until a configuration is loaded, and for any scope but distance.
    if (!settings->configLoaded() || type != Distance)
        return;
    const int rangeMm = distanceLabeler->updateRangeMm();
    // The axis maximum is only lowered to the new range, never raised.
    if (ui->sbYAxisMax->value() > rangeMm)
        ui->sbYAxisMax->setValue(rangeMm);
    updateYAxis();
}

void InfoPixelScope::onModulationIndexChanged()
{
    if (type != Amplitude)
        return;
    // For an amplitude scope the axis maximum follows the modulation index's maximum amplitude.
    ui->sbYAxisMax->setValue(settings->distanceCalculation()->maxAmplitude());
    updateYAxis();
}

void InfoPixelScope::onTransformation()
{
    const bool horizontal = settings->transformation()->horizontalFlip();
    const bool vertical = settings->transformation()->verticalFlip();
    // Indexed by horizontal flip, vertical flip and corner: a vertical flip alone gives Lower left
    // corner and Upper right corner.
    static const char* const corners[2][2][2] = {
        {{"Upper left corner", "Lower right corner"}, {"Lower left corner", "Upper right corner"}},
        {{"Upper right corner", "Bottom left corner"}, {"Lower right corner", "Upper left corner"}}};
    ui->lScopeCorner1->setText(QLatin1String(corners[horizontal][vertical][0]));
    ui->lScopeCorner2->setText(QLatin1String(corners[horizontal][vertical][1]));
}

// Statistics and the moving window

void InfoPixelScope::reset()
{
    on_pbReset_clicked();
}

void InfoPixelScope::on_pbReset_clicked()
{
    // Minimum starts at the top of the value range and maximum at the bottom, so the first real
    // value replaces both; for distance the top is the range in mm.
    switch (type) {
    case Distance: {
        DistanceLabeler fresh(settings);
        ui->sbMin->setValue(fresh.updateRangeMm());
        ui->sbMax->setValue(0);
        break;
    }
    case Amplitude:
        ui->sbMin->setValue(settings->distanceCalculation()->maxAmplitude());
        ui->sbMax->setValue(0);
        break;
    default:
        ui->sbMin->setValue(2047);
        ui->sbMax->setValue(-2048);
        break;
    }
    // The moving window and both averages restart with the extremes.
    movingWindow.clear();
    ui->sbAverage->setValue(0);
    ui->sbAverage1->setValue(0);
}

void InfoPixelScope::on_sbWindowLength_valueChanged(int value)
{
    movingWindow.setLength(value);
}

void InfoPixelScope::on_cbEnableMovingWindow_toggled(bool checked)
{
    ui->sbWindowLength->setEnabled(checked);
    QColor colour(0, 0, 255);
    // With the moving window on, the raw curve is drawn faint so the black moving-average curve
    // reads over it.
    colour.setAlpha(checked ? 50 : 255);
    currentCurve->setPen(PlotStyle::pen(colour, 1.9));
}

void InfoPixelScope::on_cbTrackMinMax_toggled(bool checked)
{
    // The click runs on_pbReset_clicked, so tracking starts from fresh extremes.
    if (checked)
        ui->pbReset->click();
}

void InfoPixelScope::on_cbShowAverage_clicked()
{
    // Shows or hides the right axis, which depends on this box in FLIM mode.
    updateYAxis();
}

// FLIM mode

void InfoPixelScope::on_cbShowCurve_toggled(bool checked)
{
    // Read by the next FLIM setData; nothing is redrawn here.
    showCurve = checked;
}

void InfoPixelScope::on_cbShowCurve1_toggled(bool checked)
{
    showCurve1 = checked;
}

void InfoPixelScope::on_sbMaximumDiff_valueChanged(int arg1)
{
    // setValue re-enters this slot with 2047, so the axis is updated twice.
    if (arg1 >= 2048)
        ui->sbMaximumDiff->setValue(2047);
    updateYAxis();
}

void InfoPixelScope::on_cbShowDifference_toggled(bool checked)
{
    // Besides the flag, the limit controls appear only with the difference, and the right axis
    // follows.
    showDifference = checked;
    ui->lMaximumDiff->setVisible(checked);
    ui->sbMaximumDiff->setVisible(checked);
    updateYAxis();
}

void InfoPixelScope::setFlimControlsVisible(bool flim)
{
    // FLIM shows the mga and mgb controls and hides the moving window and marker-line controls;
    // otherwise the reverse.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lAverageMga, ui->lAverageMgb, ui->sbAverage1,
                                                      ui->cbShowCurve, ui->cbShowCurve1, ui->cbShowDifference,
                                                      ui->lMaximumDiff, ui->sbMaximumDiff})
        w->setVisible(flim);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->cbEnableMovingWindow, ui->lWindowLength, ui->sbWindowLength, ui->lHLine1, ui->sbHLine1,
             ui->lHLine2, ui->sbHLine2, ui->lHLineDiff, ui->sbHLineDiff, ui->cbTrackMinMax})
        w->setVisible(!flim);
}

// Opening and closing

void InfoPixelScope::connectSignals()
{
    // UniqueConnection lets each show connect again without doubling a connection that is already
    // there.
    connect(y1Picker, qOverload<const QPointF&>(&QwtPlotPicker::selected), this,
            &InfoPixelScope::onHLine1Selected, Qt::UniqueConnection);
    connect(y2Picker, qOverload<const QPointF&>(&QwtPlotPicker::selected), this,
            &InfoPixelScope::onHLine2Selected, Qt::UniqueConnection);
    connect(zoomer, &QwtPlotZoomer::zoomed, this, &InfoPixelScope::onZoomed, Qt::UniqueConnection);
    connect(settings->roi(), &SettingsROI::roiChanged, this, &InfoPixelScope::onROIChanged,
            Qt::UniqueConnection);
    connect(settings->modulation(), &SettingsModulation::modulationFrequencyChanged, this,
            &InfoPixelScope::onModulationFrequencyChanged, Qt::UniqueConnection);
    connect(settings->distanceCalculation(), &SettingsDistanceCalculation::modulationIndexChanged, this,
            &InfoPixelScope::onModulationIndexChanged, Qt::UniqueConnection);
    connect(settings->transformation(), &SettingsTransformation::horizontalFlipped, this,
            &InfoPixelScope::onTransformation, Qt::UniqueConnection);
    connect(settings->transformation(), &SettingsTransformation::verticalFlipped, this,
            &InfoPixelScope::onTransformation, Qt::UniqueConnection);

    // The FLIM flags are set directly as well: setChecked on a box that is already checked emits
    // no toggled signal.
    const bool flim = flimMode();
    setFlimControlsVisible(flim);
    if (flim) {
        ui->cbShowCurve->setChecked(true);
        ui->cbShowCurve1->setChecked(true);
        ui->cbShowDifference->setChecked(true);
        showCurve1 = true;
        showDifference = true;
        showCurve = true;
        PlotStyle::setAxisTitle(plot, QwtPlot::yRight, QStringLiteral("mga - mgb  [LSB]"), 8, false);
        plot->setAxisScale(QwtPlot::yRight, -ui->sbMaximumDiff->value(), ui->sbMaximumDiff->value());
        plot->enableAxis(QwtPlot::yRight, true);
    }
    // Every show starts from reset extremes and averages.
    ui->pbReset->click();
}

void InfoPixelScope::disconnectSignals()
{
    // Pickers, zoomer and transformation drop every connection to this scope; the other settings
    // objects drop only the one slot each.
    disconnect(y1Picker, nullptr, this, nullptr);
    disconnect(y2Picker, nullptr, this, nullptr);
    disconnect(zoomer, nullptr, this, nullptr);
    disconnect(settings->roi(), &SettingsROI::roiChanged, this, &InfoPixelScope::onROIChanged);
    disconnect(settings->modulation(), &SettingsModulation::modulationFrequencyChanged, this,
               &InfoPixelScope::onModulationFrequencyChanged);
    disconnect(settings->distanceCalculation(), &SettingsDistanceCalculation::modulationIndexChanged, this,
               &InfoPixelScope::onModulationIndexChanged);
    disconnect(settings->transformation(), nullptr, this, nullptr);
}

void InfoPixelScope::setShown(bool shown)
{
    if (shown) {
        // The stored rectangle is loaded before the window appears and before settings signals
        // reach it.
        loadRegion();
        QWidget::show();
        connectSignals();
    } else {
        close();
        disconnectSignals();
    }
}

// The statistics boxes

int InfoPixelScope::getMinimum() const
{
    ZTRACE() << "getMinimum" << ui->sbMin->value();
    return ui->sbMin->value();
}

int InfoPixelScope::getMaximum() const
{
    ZTRACE() << "getMaximum" << ui->sbMax->value();
    return ui->sbMax->value();
}

int InfoPixelScope::average() const
{
    return ui->sbAverage->value();
}

int InfoPixelScope::average1() const
{
    return ui->sbAverage1->value();
}

void InfoPixelScope::setMinimum(int value)
{
    ZTRACE() << "setMinimum" << value;
    ui->sbMin->setValue(value);
}

void InfoPixelScope::setMaximum(int value)
{
    ZTRACE() << "setMaximum" << value;
    ui->sbMax->setValue(value);
}

void InfoPixelScope::setAverage(int value)
{
    ZTRACE() << "setAverage" << value;
    ui->sbAverage->setValue(value);
}

void InfoPixelScope::setAverage1(int value)
{
    ZTRACE() << "setAverage1" << value;
    ui->sbAverage1->setValue(value);
}

void InfoPixelScope::showNoData(bool runningValues)
{
    // A box at its minimum shows the no-data text; the average is always cleared this way, minimum
    // and maximum only for running values.
    ui->sbAverage->setValue(ui->sbAverage->minimum());
    if (!runningValues)
        return;
    ui->sbMin->setValue(ui->sbMin->minimum());
    ui->sbMax->setValue(ui->sbMax->minimum());
}

bool InfoPixelScope::showsNoData() const
{
    // Only the minimum box is checked, since showNoData sets it whenever it sets the maximum.
    return ui->sbMin->value() == ui->sbMin->minimum();
}

// Frames

void InfoPixelScope::copyInto(const QVector<int>& from, QVector<int>& to)
{
    // Element by element into the scope's own buffer: sharing the view's buffer would make
    // the view's next frame detach (allocate) it.
    to.resize(from.size());
    std::copy(from.cbegin(), from.cend(), to.begin());
}

void InfoPixelScope::setCurveShown(QwtPlotCurve* curve, bool shown)
{
    curve->setVisible(shown);
}

void InfoPixelScope::setStepPoints(QwtPlotCurve* curve, const QVector<int>& v, bool gapsForNoData)
{
    QVector<QPointF>& points = PlotStyle::points(curve);
    // Values beyond the pixel count are ignored, and a short vector draws only the pixels it has.
    const int n = std::min(int(pixelCount()), v.size());
    points.resize(0);
    if (n == 0)
        return;
    // A pixel without data (a negative value) is a gap in the steps; the pixel after a gap
    // starts its own step at its left edge.
    for (int i = 0; i < n; ++i) {
        const int value = v.at(i);
        if (value < 0 && gapsForNoData) {
            // A NaN y marks the gap at the pixel's right edge.
            points.append(QPointF(i + 0.5, qQNaN()));
            continue;
        }
        // Each value holds across its pixel from i - 0.5 to i + 0.5: values 5, -1, 7 give (-0.5,
        // 5), (0.5, 5), (1.5, NaN), (1.5, 7), (2.5, 7).
        if (i == 0 || (gapsForNoData && v.at(i - 1) < 0))
            points.append(QPointF(i - 0.5, value));
        points.append(QPointF(i + 0.5, value));
    }
}

void InfoPixelScope::setLinePoints(QwtPlotCurve* curve, double height)
{
    QVector<QPointF>& points = PlotStyle::points(curve);
    points.resize(0);
    // Two points spanning the whole x axis give one flat line at the height.
    points.append(QPointF(-0.5, height));
    points.append(QPointF(double(pixelCount()) - 0.5, height));
}

void InfoPixelScope::showMovingWindow(const QVector<int>& shown)
{
    if (!isMovingWindowEnabled()) {
        setCurveShown(movingAverageCurve, false);
        return;
    }
    movingWindow.append(shown);
    // Once the window is updated, its series, overall average, minimum and maximum replace the
    // boxes' values for this frame.
    movingWindow.compute();
    movingWindow.series(PlotStyle::points(movingAverageCurve));
    setCurveShown(movingAverageCurve, true);
    ui->sbAverage->setValue(movingWindow.overallAverage());
    ui->sbMin->setValue(movingWindow.minimum());
    ui->sbMax->setValue(movingWindow.maximum());
}

void InfoPixelScope::trackMinMax()
{
    if (!ui->cbTrackMinMax->isChecked())
        return;
    // Both marker lines jump to the current extremes, clamped to their boxes.
    hLine1 = lineValue(ui->sbMin->value(), ui->sbHLine1);
    hLine2 = lineValue(ui->sbMax->value(), ui->sbHLine2);
    ui->sbHLine1->setValue(hLine1);
    ui->sbHLine2->setValue(hLine2);
    // The boxes' slots redraw the lines only on a change; a line at an unchanged value
    // still has to span the current pixel count.
    updateLines();
}

void InfoPixelScope::setData(const QVector<int>& data)
{
    copyInto(data, values);
    // The frame counter goes up even when the window is hidden.
    ++frames;
    setStepPoints(currentCurve, values);
    setCurveShown(currentCurve, true);
    // The moving window runs before the average line and trackMinMax, so both use the average and
    // extremes it has just written.
    showMovingWindow(values);
    setLinePoints(averageLine, ui->sbAverage->value());
    setCurveShown(averageLine, ui->cbShowAverage->isChecked());
    trackMinMax();
    // Data and curves are kept current while hidden; only the replot waits.
    if (isVisible())
        plot->replot();
}

void InfoPixelScope::setData(const QVector<int>& mga, const QVector<int>& mgb)
{
    copyInto(mga, values);
    copyInto(mgb, values1);
    ++frames;
    setStepPoints(currentCurve, values);
    setCurveShown(currentCurve, showCurve);
    setStepPoints(mgbCurve, values1);
    setCurveShown(mgbCurve, showCurve1);
    // Differences cover only the pixels both vectors hold.
    const int n = std::min(values.size(), values1.size());
    differences.resize(n);
    for (int i = 0; i < n; ++i)
        differences[i] = values.at(i) - values1.at(i);
    // Differences may be negative: every one is a value.
    setStepPoints(differenceCurve, differences, false);
    setCurveShown(differenceCurve, showDifference);
    showMovingWindow(values);
    const bool averages = ui->cbShowAverage->isChecked();
    setLinePoints(averageLine, ui->sbAverage->value());
    setLinePoints(mgbAverageLine, ui->sbAverage1->value());
    // The average difference line, mga average minus mgb average, sits on the right axis with the
    // difference curve.
    setLinePoints(averageDifferenceLine, ui->sbAverage->value() - ui->sbAverage1->value());
    setCurveShown(averageLine, averages);
    setCurveShown(mgbAverageLine, averages);
    setCurveShown(averageDifferenceLine, averages);
    trackMinMax();
    if (isVisible())
        plot->replot();
}
