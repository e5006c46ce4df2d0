/*
 * Measures depth quality live from the frames announced by its sources' views, and runs parameter
 * sweeps over the same DepthQuality object. While the window is active, each view's pictureUpdated
 * signal is connected (the connections are kept in feeds) and calls onFrame. onFrame reconfigures
 * the measurement window when the region, N, the raw/shown choice or the settings' lens change,
 * then feeds the distance and amplitude fields and refreshes the table, the throttled noise plot,
 * the CSV record and the noise map. During a sweep, ParameterSweep drives measurement through the
 * reconfigure and feed callbacks given in the constructor, and its signals fill the sweep table
 * and curves. kRows fixes the order of the table rows and of the recorded CSV columns.
 */
#include "measurement/DepthQualityWindow.h"

#include "app/Trace.h"
#include "frames/DataInformationSample.h"
#include "frames/DataPixelfield.h"
#include "measurement/InfoWindowStyle.h"
#include "measurement/NoiseMapWindow.h"
#include "recording/FileWriter.h"
#include "settings/Settings.h"
#include "views/ImageViewBase.h"
#include "widgets/RegionMarker.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

namespace {
// The plot redraws at most this often: the metrics change every frame, the eye needs less.
constexpr int kPlotIntervalMs = 100;

// The rows of the metrics table: title, CSV column, value.
struct MetricRow
{
    const char* title;
    const char* column;
    // A captureless lambda in each row converts to this plain function pointer, which reads the
    // row's figure from the metrics.
    double (*value)(const DepthQuality::Metrics&);
    // Set on the accuracy rows. When the metrics carry no ground truth, these rows show "not
    // available" in the table and an empty field in the CSV.
    bool needsGroundTruth;
};
// The order here is the order of the table rows (after the Region row) and of the CSV columns
// after time and frame. The first row must stay the frame count, because showMetrics prints row 0
// as an integer.
const MetricRow kRows[] = {
    {"Frames in window", "frames", [](const DepthQuality::Metrics& m) { return double(m.frames); }, false},
    {"Fill rate, latest frame (%)", "fill_rate_latest_percent",
     [](const DepthQuality::Metrics& m) { return m.fillRatePercent; }, false},
    {"Fill rate, window (%)", "fill_rate_percent",
     [](const DepthQuality::Metrics& m) { return m.fillRateAveragePercent; }, false},
    {"Mean distance (mm)", "mean_distance_mm",
     [](const DepthQuality::Metrics& m) { return m.meanDistanceMm; }, false},
    {"Mean amplitude", "mean_amplitude", [](const DepthQuality::Metrics& m) { return m.meanAmplitude; },
     false},
    {"Temporal noise RMS (mm)", "temporal_noise_rms_mm",
     [](const DepthQuality::Metrics& m) { return m.temporalNoiseRmsMm; }, false},
    {"Temporal noise median (mm)", "temporal_noise_median_mm",
     [](const DepthQuality::Metrics& m) { return m.temporalNoiseMedianMm; }, false},
    {"Spatial noise RMS (mm)", "spatial_noise_rms_mm",
     [](const DepthQuality::Metrics& m) { return m.spatialNoiseRmsMm; }, false},
    {"Tilt horizontal (deg)", "tilt_horizontal_deg",
     [](const DepthQuality::Metrics& m) { return m.tiltHorizontalDeg; }, false},
    {"Tilt vertical (deg)", "tilt_vertical_deg",
     [](const DepthQuality::Metrics& m) { return m.tiltVerticalDeg; }, false},
    {"Accuracy error (mm)", "accuracy_error_mm",
     [](const DepthQuality::Metrics& m) { return m.accuracyErrorMm; }, true},
    {"Accuracy error (%)", "accuracy_error_percent",
     [](const DepthQuality::Metrics& m) { return m.accuracyErrorPercent; }, true},
};
// The element count of kRows, so adding a row grows the table, the copied text and the CSV header
// together.
constexpr int kMetricRows = int(sizeof(kRows) / sizeof(kRows[0]));

// The curves over time: the noise figures in mm.
struct PlotCurve
{
    const char* title;
    QColor color;
    double (*value)(const DepthQuality::Metrics&);
};
// Index-aligned with curves and history: appendPlot uses the same index c into all three.
const PlotCurve kCurves[] = {
    {"temporal noise RMS", Qt::blue, [](const DepthQuality::Metrics& m) { return m.temporalNoiseRmsMm; }},
    {"temporal noise median", Qt::darkGreen,
     [](const DepthQuality::Metrics& m) { return m.temporalNoiseMedianMm; }},
    {"spatial noise RMS", Qt::red, [](const DepthQuality::Metrics& m) { return m.spatialNoiseRmsMm; }},
};

QString regionText(const QRect& r)
{
    // Prints the inclusive corners left, top, right, bottom, the format applyTypedRegion parses. A
    // rect at 10,20 that is 5 wide and 4 high reads "10,20,14,23".
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

QString number(double value)
{
    // Fixed three decimals: 1.23456 shows as "1.235".
    return QString::number(value, 'f', 3);
}

QSpinBox* spinBox(const QString& name, int min, int max, int value)
{
    auto* box = new QSpinBox();
    box->setObjectName(name);
    box->setRange(min, max);
    box->setValue(value);
    // Without keyboard tracking, valueChanged fires once when typing ends rather than once per
    // digit, so a typed N restarts the window only once.
    box->setKeyboardTracking(false);
    return box;
}
} // namespace

DepthQualityWindow::DepthQualityWindow(Settings* settings, ImageViewBase* distanceView,
                                       DataInformationSample* distanceSample, QWidget* parent)
    : QWidget(parent), settings(settings), sweep(nullptr)
{
    setObjectName(QStringLiteral("DepthQualityWindow"));
    setWindowTitle(QStringLiteral("Depth quality"));
    InfoWindowStyle::setUpWindow(this, false);
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget();
    tabs->setObjectName(QStringLiteral("twTabs"));
    auto* live = new QWidget();
    auto* sweepTab = new QWidget();
    tabs->addTab(live, QStringLiteral("Live"));
    tabs->addTab(sweepTab, QStringLiteral("Sweep"));
    layout->addWidget(tabs);
    lStatus = new QLabel();
    lStatus->setObjectName(QStringLiteral("lStatus"));
    lStatus->setWordWrap(true);
    layout->addWidget(lStatus);
    buildLiveTab(live);
    buildSweepTab(sweepTab);

    // The sweep measures through the same DepthQuality object. reconfigure restarts the window
    // with the Measure frames value, because the sweep is running; feed adds the current sample's
    // frame.
    sweep.setWindow(
        &quality, [this] { reconfigure(); }, [this] { feed(); });
    connect(&sweep, &ParameterSweep::rowMeasured, this, &DepthQualityWindow::onSweepRow);
    connect(&sweep, &ParameterSweep::finished, this, &DepthQualityWindow::onSweepFinished);
    // The bar's range is reset on every step. Index 0 of 5 reads "value 1 of 5".
    connect(&sweep, &ParameterSweep::progress, this, [this](int index, int count) {
        progress->setRange(0, count);
        progress->setValue(index);
        progress->setFormat(QStringLiteral("value %1 of %2").arg(index + 1).arg(count));
    });

    // setRegion and setActive both call marker, so it must exist before any region is set or the
    // window is activated. An Alt-drag in the view arrives as regionMarked.
    marker = new RegionMarker(settings, distanceView, this);
    connect(marker, &RegionMarker::regionMarked, this, &DepthQualityWindow::setRegion);
    // The distance view becomes the first source, the one imageWindow uses to place this window
    // and the noise map.
    addSource(distanceView, distanceSample);
    resize(560, 900);
}

DepthQualityWindow::~DepthQualityWindow()
{
    ZTRACE() << "***DepthQualityWindow destroyed";
}

void DepthQualityWindow::buildLiveTab(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    auto* form = new QFormLayout();
    leRegion = new QLineEdit();
    leRegion->setObjectName(QStringLiteral("leRegion"));
    leRegion->setPlaceholderText(QStringLiteral("central quarter (or Alt + drag in the view)"));
    leRegion->setToolTip(QStringLiteral("x1,y1,x2,y2 in sensor coordinates, corners inclusive"));
    // Typed text is parsed only when editing finishes, not on every keystroke.
    connect(leRegion, &QLineEdit::editingFinished, this, &DepthQualityWindow::applyTypedRegion);
    form->addRow(QStringLiteral("Region"), leRegion);
    sbFrames = spinBox(QStringLiteral("sbFrames"), DepthQuality::kMinimumFrames, DepthQuality::kMaximumFrames,
                       DepthQuality::kDefaultFrames);
    // A new N only marks the window stale; the next frame's onFrame reconfigures it.
    connect(sbFrames, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { configured = false; });
    form->addRow(QStringLiteral("Frames N"), sbFrames);
    auto* truthRow = new QHBoxLayout();
    cbGroundTruth = new QCheckBox(QStringLiteral("Ground truth (mm)"));
    cbGroundTruth->setObjectName(QStringLiteral("cbGroundTruth"));
    sbGroundTruth = new QDoubleSpinBox();
    sbGroundTruth->setObjectName(QStringLiteral("sbGroundTruth"));
    sbGroundTruth->setRange(0, 100000);
    sbGroundTruth->setDecimals(1);
    sbGroundTruth->setValue(1000);
    sbGroundTruth->setKeyboardTracking(false);
    truthRow->addWidget(cbGroundTruth);
    truthRow->addWidget(sbGroundTruth);
    // Ground-truth changes go straight to the current window without restarting it. reconfigure
    // applies the same choice again after each configure.
    const auto truthChanged = [this] {
        if (cbGroundTruth->isChecked())
            quality.setGroundTruthMm(sbGroundTruth->value());
        else
            quality.clearGroundTruth();
    };
    connect(cbGroundTruth, &QCheckBox::toggled, this, truthChanged);
    connect(sbGroundTruth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, truthChanged);
    form->addRow(truthRow);
    cbShown = new QCheckBox(QStringLiteral("Measure what the view shows"));
    cbShown->setObjectName(QStringLiteral("cbShown"));
    cbShown->setToolTip(
        QStringLiteral("After the client's filters; otherwise the frames as the camera sent them"));
    // Switching between raw and shown fields marks the window stale, so the next frame starts a
    // fresh window instead of mixing both kinds of frame.
    connect(cbShown, &QCheckBox::toggled, this, [this] { configured = false; });
    form->addRow(cbShown);
    layout->addLayout(form);

    // Row 0 holds the region. Rows 1 to kMetricRows follow kRows, which is why every metric index
    // into twMetrics adds 1.
    twMetrics = new QTableWidget(kMetricRows + 1, 2);
    twMetrics->setObjectName(QStringLiteral("twMetrics"));
    twMetrics->setHorizontalHeaderLabels({QStringLiteral("Metric"), QStringLiteral("Value")});
    twMetrics->verticalHeader()->hide();
    twMetrics->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    twMetrics->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    twMetrics->verticalHeader()->setDefaultSectionSize(22);
    // 24 px for the header plus 22 px per row: with 13 rows, 24 + 22 × 13 = 310 px, so the table
    // doesn't scroll.
    twMetrics->setMinimumHeight(24 + 22 * (kMetricRows + 1));
    twMetrics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twMetrics->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Region")));
    twMetrics->setItem(0, 1, new QTableWidgetItem());
    for (int i = 0; i < kMetricRows; ++i) {
        twMetrics->setItem(i + 1, 0, new QTableWidgetItem(QLatin1String(kRows[i].title)));
        twMetrics->setItem(i + 1, 1, new QTableWidgetItem());
    }
    layout->addWidget(twMetrics);

    auto* buttons = new QHBoxLayout();
    auto* pbCopy = new QPushButton(QStringLiteral("Copy"));
    pbCopy->setObjectName(QStringLiteral("pbCopy"));
    pbCopy->setToolTip(QStringLiteral("Copy the table (tab-separated)"));
    connect(pbCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(metricsText()); });
    // The copy key in the table clicks Copy, so both routes copy the same metricsText.
    auto* copyKey = new QShortcut(QKeySequence::Copy, twMetrics);
    connect(copyKey, &QShortcut::activated, pbCopy, &QPushButton::click);
    pbRecord = new QPushButton(QStringLiteral("Record metrics"));
    pbRecord->setObjectName(QStringLiteral("pbRecord"));
    pbRecord->setCheckable(true);
    // Unchecking stops recording. Checking opens a save dialog; a cancelled dialog or a failed
    // start unchecks the button again.
    connect(pbRecord, &QPushButton::clicked, this, [this](bool checked) {
        if (!checked) {
            stopRecording();
            return;
        }
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Record metrics"), QString(),
                                                          QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty() || !startRecording(path))
            pbRecord->setChecked(false);
    });
    pbNoiseMap = new QPushButton(QStringLiteral("Noise map"));
    pbNoiseMap->setObjectName(QStringLiteral("pbNoiseMap"));
    pbNoiseMap->setCheckable(true);
    // setNoiseMapVisible changes the button's check state only when it differs, so this toggled
    // connection doesn't loop back into itself.
    connect(pbNoiseMap, &QPushButton::toggled, this, &DepthQualityWindow::setNoiseMapVisible);
    buttons->addWidget(pbCopy);
    buttons->addWidget(pbRecord);
    buttons->addWidget(pbNoiseMap);
    layout->addLayout(buttons);

    plot = new QwtPlot();
    plot->setObjectName(QStringLiteral("plotMetrics"));
    plot->setCanvasBackground(Qt::white);
    plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("frame"));
    plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("mm"));
    plot->insertLegend(new QwtLegend(), QwtPlot::BottomLegend);
    plot->setMinimumHeight(200);
    auto* grid = new QwtPlotGrid();
    grid->setMajorPen(QColor(200, 200, 200), 0, Qt::DotLine);
    grid->attach(plot);
    // One curve and one empty point history per kCurves entry, in the same order.
    for (const PlotCurve& c : kCurves) {
        auto* curve = new QwtPlotCurve(QLatin1String(c.title));
        curve->setPen(c.color, 1.5);
        curve->attach(plot);
        curves.append(curve);
        history.append(QVector<QPointF>());
    }
    layout->addWidget(plot, 1);
}

void DepthQualityWindow::buildSweepTab(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    auto* form = new QFormLayout();
    cbParameter = new QComboBox();
    cbParameter->setObjectName(QStringLiteral("cbParameter"));
    // The parameter names offered come from ParameterSweep; the chosen text is passed to start and
    // used as the first column header.
    cbParameter->addItems(ParameterSweep::parameters());
    form->addRow(QStringLiteral("Parameter"), cbParameter);
    leValues = new QLineEdit();
    leValues->setObjectName(QStringLiteral("leValues"));
    leValues->setPlaceholderText(QStringLiteral("300, 600, 1200"));
    form->addRow(QStringLiteral("Values"), leValues);
    auto* range = new QHBoxLayout();
    // Default range: from 300 to 1500 in steps of 300. The step's minimum is 1.
    sbFrom = spinBox(QStringLiteral("sbFrom"), 0, 100000, 300);
    sbTo = spinBox(QStringLiteral("sbTo"), 0, 100000, 1500);
    sbStep = spinBox(QStringLiteral("sbStep"), 1, 100000, 300);
    auto* pbFill = new QPushButton(QStringLiteral("Fill"));
    pbFill->setObjectName(QStringLiteral("pbFill"));
    connect(pbFill, &QPushButton::clicked, this, &DepthQualityWindow::fillValues);
    range->addWidget(new QLabel(QStringLiteral("from")));
    range->addWidget(sbFrom);
    range->addWidget(new QLabel(QStringLiteral("to")));
    range->addWidget(sbTo);
    range->addWidget(new QLabel(QStringLiteral("step")));
    range->addWidget(sbStep);
    range->addWidget(pbFill);
    form->addRow(range);
    sbSettle = spinBox(QStringLiteral("sbSettle"), 0, 100, ParameterSweep::kDefaultSettleFrames);
    form->addRow(QStringLiteral("Settle frames"), sbSettle);
    sbMeasure = spinBox(QStringLiteral("sbMeasure"), DepthQuality::kMinimumFrames,
                        DepthQuality::kMaximumFrames, DepthQuality::kDefaultFrames);
    // Changing live N copies it into Measure frames; editing Measure frames leaves live N
    // unchanged.
    connect(sbFrames, QOverload<int>::of(&QSpinBox::valueChanged), sbMeasure, &QSpinBox::setValue);
    form->addRow(QStringLiteral("Measure frames"), sbMeasure);
    layout->addLayout(form);

    auto* run = new QHBoxLayout();
    pbRunSweep = new QPushButton(QStringLiteral("Run sweep"));
    pbRunSweep->setObjectName(QStringLiteral("pbRunSweep"));
    connect(pbRunSweep, &QPushButton::clicked, this, &DepthQualityWindow::runSweep);
    progress = new QProgressBar();
    progress->setObjectName(QStringLiteral("pbProgress"));
    progress->setRange(0, 1);
    progress->setValue(0);
    progress->setFormat(QString());
    pbCancelSweep = new QPushButton(QStringLiteral("Cancel"));
    pbCancelSweep->setObjectName(QStringLiteral("pbCancelSweep"));
    pbCancelSweep->setEnabled(false);
    connect(pbCancelSweep, &QPushButton::clicked, this, &DepthQualityWindow::cancelSweep);
    run->addWidget(pbRunSweep);
    run->addWidget(progress, 1);
    run->addWidget(pbCancelSweep);
    layout->addLayout(run);

    // One column for the swept value plus one per metric key, the layout onSweepRow fills.
    twSweep = new QTableWidget(0, 1 + ParameterSweep::metricKeys().size());
    twSweep->setObjectName(QStringLiteral("twSweep"));
    twSweep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twSweep->verticalHeader()->hide();
    // Whole metric names in the header: the table scrolls sideways rather than cutting them.
    twSweep->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(twSweep, 1);
    sweepPlot = new QwtPlot();
    sweepPlot->setObjectName(QStringLiteral("plotSweep"));
    sweepPlot->setMinimumHeight(220);
    // Draws the plot with no rows, so its axes appear before any sweep has run.
    ParameterSweep::drawCurves(sweepPlot, cbParameter->currentText(), {});
    layout->addWidget(sweepPlot, 1);
    pbExport = new QPushButton(QStringLiteral("Export CSV + PNG"));
    pbExport->setObjectName(QStringLiteral("pbExport"));
    // Enabled by onSweepFinished once a sweep has produced rows.
    pbExport->setEnabled(false);
    connect(pbExport, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Export sweep"));
        if (!folder.isEmpty())
            exportSweep(folder);
    });
    layout->addWidget(pbExport);
}

void DepthQualityWindow::addSource(ImageViewBase* view, DataInformationSample* sample)
{
    // A null view or sample is ignored.
    if (!view || !sample)
        return;
    // Kept even while inactive, so setActive can connect it later. If the window is already
    // active, the view is connected at once.
    sources.append({view, sample});
    if (active)
        feeds.append(
            connect(view, &ImageViewBase::pictureUpdated, this, [this, sample] { onFrame(sample); }));
}

void DepthQualityWindow::setPanels(QWidget* panels)
{
    sweep.setPanels(panels);
}

void DepthQualityWindow::setActive(bool on)
{
    // A repeated call with the same state does nothing, which keeps feeds free of duplicate
    // connections.
    if (on == active)
        return;
    active = on;
    // Every connection is dropped first. Turning on reconnects the sources, and the QPointer skips
    // a view that has since been destroyed.
    for (const QMetaObject::Connection& c : feeds)
        disconnect(c);
    feeds.clear();
    if (on) {
        for (const auto& source : sources) {
            if (ImageViewBase* view = source.first) {
                DataInformationSample* sample = source.second;
                feeds.append(
                    connect(view, &ImageViewBase::pictureUpdated, this, [this, sample] { onFrame(sample); }));
            }
        }
        // The first frame after opening starts a fresh window.
        configured = false;
        WindowPlacement::placeBeside(this, imageWindow());
        show();
        raise();
    } else {
        // Once inactive no frames arrive, so a running sweep is cancelled and the recording and
        // the noise map are closed as well.
        if (sweep.isRunning())
            sweep.cancel();
        stopRecording();
        hide();
        setNoiseMapVisible(false);
    }
    marker->setActive(on);
}

const QWidget* DepthQualityWindow::imageWindow() const
{
    // Null when there are no sources or the first view no longer exists.
    const ImageViewBase* view = sources.isEmpty() ? nullptr : sources.first().first.data();
    return view ? view->window() : nullptr;
}

void DepthQualityWindow::setRegion(const QRect& sensorRegion)
{
    // Normalizing gives a positive size whatever order the corners were dragged in. A null rect
    // means the central quarter and clears the text field.
    regionAsked = sensorRegion.normalized();
    leRegion->setText(regionAsked.isNull() ? QString() : regionText(regionAsked));
    configured = false;
    // The marker shows the asked region until the next reconfigure replaces it with the region
    // quality actually measures.
    marker->setRegion(regionAsked);
    // Clears any earlier error, such as a mistyped region.
    setStatus(QString(), false);
}

void DepthQualityWindow::applyTypedRegion()
{
    const QString text = leRegion->text().trimmed();
    // Empty text returns to the central quarter.
    if (text.isEmpty()) {
        setRegion(QRect());
        return;
    }
    const QStringList parts = text.split(QLatin1Char(','));
    int v[4] = {};
    // Exactly four comma-separated integers; the loop stops at the first part that fails to parse.
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i)
        v[i] = parts.at(i).trimmed().toInt(&ok);
    // "10,20,5,30" fails because x1 > x2, and a negative x1 or y1 fails too. The error is shown
    // and the current region stays as it is.
    if (!ok || v[0] > v[2] || v[1] > v[3] || v[0] < 0 || v[1] < 0) {
        setStatus(QStringLiteral("Not a region x1,y1,x2,y2 with x1 <= x2, y1 <= y2: ") + text, true);
        return;
    }
    // Corners are inclusive: "0,0,9,9" gives a 10×10 rect.
    setRegion(QRect(QPoint(v[0], v[1]), QPoint(v[2], v[3])));
}

// A fresh window for the region, N and the settings' lens now held.
void DepthQualityWindow::reconfigure()
{
    // During a sweep N comes from Measure frames; otherwise it comes from Frames N.
    const int frames = sweep.isRunning() ? sbMeasure->value() : sbFrames->value();
    // The lens is stored so onFrame can compare it with the settings on each frame and restart
    // when the ROI, scale or field of view changes.
    lens = DepthQualitySetup::configure(quality, settings, regionAsked, frames);
    if (cbGroundTruth->isChecked())
        quality.setGroundTruthMm(sbGroundTruth->value());
    else
        quality.clearGroundTruth();
    // The marker switches to the region actually measured, for example the central quarter when
    // none was asked for.
    marker->setRegion(quality.region());
    configured = true;
    ZTRACE() << "DepthQualityWindow: region" << quality.region() << "frames" << frames << "scale"
             << lens.millimetresPerLsb;
}

void DepthQualityWindow::feed()
{
    // No frame has arrived yet, so there is nothing to add.
    if (!currentSample)
        return;
    // With "Measure what the view shows" unchecked, the raw fields as the camera sent them are
    // measured.
    const bool raw = !cbShown->isChecked();
    const DataPixelfield* distance = currentSample->distanceField(raw);
    const DataPixelfield* amplitude = currentSample->amplitudeField(raw);
    // A frame without a distance field is skipped. A missing amplitude field is passed as null.
    if (!distance)
        return;
    quality.addFrame(distance->cells(), amplitude ? amplitude->cells() : nullptr, distance->width(),
                     distance->height());
}

void DepthQualityWindow::onFrame(DataInformationSample* sample)
{
    // Frames are ignored while the window is inactive.
    if (!active)
        return;
    currentSample = sample;
    // Counts every frame received while active. The count is the plot's x value and the CSV's
    // frame column.
    ++frameCount;
    // A new ROI, modulation frequency or lens starts the window again.
    if (!configured || DepthQualitySetup::lensOf(settings) != lens) {
        // During a sweep nothing is reconfigured here; the sweep restarts the window itself
        // through its reconfigure callback.
        if (!sweep.isRunning())
            reconfigure();
    }
    // During a sweep, ParameterSweep's onFrame decides what happens to the frame. Live, each frame
    // is fed and the metrics are then computed.
    if (sweep.isRunning()) {
        sweep.onFrame();
    } else {
        feed();
        quality.compute();
    }
    // The table, plot, record and noise map refresh on every frame, whether or not a sweep is
    // running.
    showMetrics();
    appendPlot();
    if (isRecording())
        recordLine();
    if (noiseWindow && noiseWindow->isVisible())
        noiseWindow->showNoise(quality);
    emit metricsUpdated();
}

void DepthQualityWindow::showMetrics()
{
    const DepthQuality::Metrics& m = quality.metrics();
    const QRect r = quality.region();
    // An empty measured region is reported as lying outside the ROI instead of as coordinates.
    twMetrics->item(0, 1)->setText(r.isEmpty() ? QStringLiteral("outside the ROI") : regionText(r));
    for (int i = 0; i < kMetricRows; ++i) {
        // Accuracy rows show "not available" until the metrics carry a ground truth.
        const bool shown = !kRows[i].needsGroundTruth || m.hasGroundTruth;
        const double value = kRows[i].value(m);
        // The first row counts frames.
        const QString text = i == 0 ? QString::number(int(value)) : number(value);
        twMetrics->item(i + 1, 1)->setText(shown ? text : InfoWindowStyle::notAvailable());
    }
}

void DepthQualityWindow::appendPlot()
{
    const DepthQuality::Metrics& m = quality.metrics();
    for (int c = 0; c < curves.size(); ++c) {
        QVector<QPointF>& points = history[c];
        // Keeps at most kPlotFrames points: with 600 points stored, remove(0, 600 − 600 + 1) drops
        // the oldest one before the append.
        if (points.size() >= kPlotFrames)
            points.remove(0, points.size() - kPlotFrames + 1);
        points.append(QPointF(frameCount, kCurves[c].value(m)));
    }
    // Points are stored every frame, but the curves are redrawn at most every 100 ms. On the first
    // call the clock is still invalid, so that call always draws.
    if (plotClock.isValid() && plotClock.elapsed() < kPlotIntervalMs)
        return;
    plotClock.start();
    for (int c = 0; c < curves.size(); ++c)
        curves[c]->setSamples(history[c]);
    plot->replot();
}

QString DepthQualityWindow::metricsText() const
{
    QString text;
    // Includes the Region row; each line is the title, a tab and the value exactly as displayed.
    for (int row = 0; row < twMetrics->rowCount(); ++row)
        text += twMetrics->item(row, 0)->text() + QLatin1Char('\t') + twMetrics->item(row, 1)->text() +
                QLatin1Char('\n');
    return text;
}

bool DepthQualityWindow::startRecording(const QString& path)
{
    // Columns are time, frame, then each kRows column in the order recordLine writes them.
    QByteArray header = "time,frame";
    for (const MetricRow& row : kRows)
        header += QByteArray(",") + row.column;
    header += '\n';
    // If the header can't be written, the button is unchecked and nothing is recorded.
    if (!FileWriter::replace(path, header)) {
        setStatus(QStringLiteral("Cannot write ") + path, true);
        pbRecord->setChecked(false);
        return false;
    }
    recordPath = path;
    // Checked here as well, so a call made directly rather than through the button leaves the
    // button in step.
    pbRecord->setChecked(true);
    setStatus(QStringLiteral("Recording metrics to ") + path, false);
    return true;
}

void DepthQualityWindow::stopRecording()
{
    // Does nothing when no recording is running.
    if (recordPath.isEmpty())
        return;
    setStatus(QStringLiteral("Recorded metrics to ") + recordPath, false);
    recordPath.clear();
    pbRecord->setChecked(false);
}

// One line per frame: the time, the frame number and every metric (empty without a ground
// truth). A failed write ends the recording and says where.
void DepthQualityWindow::recordLine()
{
    const DepthQuality::Metrics& m = quality.metrics();
    // UTC timestamp in ISO format with milliseconds.
    QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
    line += ',' + QByteArray::number(frameCount);
    for (const MetricRow& row : kRows) {
        line += ',';
        // An accuracy field stays empty without a ground truth, so every line has the same number
        // of columns as the header.
        if (!row.needsGroundTruth || m.hasGroundTruth)
            line += QByteArray::number(row.value(m), 'g', 8);
    }
    line += '\n';
    if (!FileWriter::append(recordPath, line)) {
        // The path is copied before recordPath is cleared so that the message can still name it.
        const QString path = recordPath;
        recordPath.clear();
        pbRecord->setChecked(false);
        setStatus(QStringLiteral("Recording stopped: cannot write ") + path, true);
    }
}

void DepthQualityWindow::setStatus(const QString& text, bool error)
{
    // Errors appear in red and also go to the trace. A normal message resets the colour.
    lStatus->setStyleSheet(error ? QStringLiteral("color: rgb(228, 10, 21);") : QString());
    lStatus->setText(text);
    if (error)
        ZTRACE() << "DepthQualityWindow:" << text;
}

QString DepthQualityWindow::statusText() const
{
    return lStatus->text();
}

void DepthQualityWindow::fillValues()
{
    // Writes the list as editable comma-separated text. runSweep parses leValues, not these spin
    // boxes.
    const QVector<int> values = ParameterSweep::rangeValues(sbFrom->value(), sbTo->value(), sbStep->value());
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    leValues->setText(texts.join(QStringLiteral(", ")));
}

bool DepthQualityWindow::runSweep()
{
    bool ok = false;
    const QVector<int> values = ParameterSweep::parseValues(leValues->text(), &ok);
    // Values that don't parse stop the sweep before any result is cleared.
    if (!ok) {
        setStatus(QStringLiteral("Type the values (300, 600, 1200) or fill them from, to and step"), true);
        return false;
    }
    // A sweep measures live frames, so it refuses to start while the window is inactive.
    if (!active) {
        setStatus(QStringLiteral("Open the window during live video to sweep"), true);
        return false;
    }
    // Clears the previous rows and curves, and sets the first header to the chosen parameter.
    twSweep->setRowCount(0);
    QStringList headers{cbParameter->currentText()};
    headers << ParameterSweep::metricKeys();
    twSweep->setHorizontalHeaderLabels(headers);
    ParameterSweep::drawCurves(sweepPlot, cbParameter->currentText(), {});
    QString error;
    // If start fails, it reports the reason in error, and the buttons stay as they were.
    if (!sweep.start(cbParameter->currentText(), values, sbSettle->value(), sbMeasure->value(), &error)) {
        setStatus(error, true);
        return false;
    }
    // Run stays disabled and Cancel enabled until onSweepFinished.
    pbRunSweep->setEnabled(false);
    pbCancelSweep->setEnabled(true);
    pbExport->setEnabled(false);
    setStatus(QStringLiteral("Sweeping ") + cbParameter->currentText(), false);
    return true;
}

void DepthQualityWindow::cancelSweep()
{
    if (!sweep.isRunning())
        return;
    // Cancel is disabled at once, so the sweep isn't cancelled twice. The status names the value
    // being restored.
    pbCancelSweep->setEnabled(false);
    setStatus(QStringLiteral("Cancelling: restoring ") + sweep.parameter() + QStringLiteral(" to ") +
                  QString::number(sweep.originalValue()),
              false);
    sweep.cancel();
}

void DepthQualityWindow::onSweepRow(const QJsonObject& row)
{
    const int r = twSweep->rowCount();
    twSweep->insertRow(r);
    // Column 0 is the swept value. The frames metric is written as an integer and the others with
    // three decimals.
    twSweep->setItem(r, 0, new QTableWidgetItem(QString::number(row.value(QStringLiteral("value")).toInt())));
    const QStringList& keys = ParameterSweep::metricKeys();
    for (int k = 0; k < keys.size(); ++k)
        twSweep->setItem(r, k + 1,
                         new QTableWidgetItem(keys.at(k) == QLatin1String("frames")
                                                  ? QString::number(row.value(keys.at(k)).toInt())
                                                  : number(row.value(keys.at(k)).toDouble())));
    // Redraws the curves from every row measured so far.
    ParameterSweep::drawCurves(sweepPlot, sweep.parameter(), sweep.rows());
}

void DepthQualityWindow::onSweepFinished(bool ok, bool cancelled, const QString& message)
{
    pbRunSweep->setEnabled(true);
    pbCancelSweep->setEnabled(false);
    // Export is allowed whenever rows exist, even after a cancel or a failure.
    pbExport->setEnabled(!sweep.rows().isEmpty());
    if (!ok)
        setStatus(QStringLiteral("Sweep failed: ") + message, true);
    else if (cancelled)
        setStatus(QStringLiteral("Sweep cancelled; ") + sweep.parameter() + QStringLiteral(" is back at ") +
                      QString::number(sweep.originalValue()),
                  false);
    else
        setStatus(QStringLiteral("Sweep done: %1 values").arg(sweep.rows().size()), false);
    // The bar is filled to its end only for a sweep that completed.
    if (!cancelled && ok)
        progress->setValue(progress->maximum());
    // The window measures live again from the next frame.
    configured = false;
    emit sweepFinished(ok, cancelled);
}

bool DepthQualityWindow::exportSweep(const QString& folder)
{
    QString error;
    // writeFiles reports its own reason on failure, and that reason is shown as the status.
    if (!ParameterSweep::writeFiles(folder, sweep.parameter(), sweep.rows(), &error)) {
        setStatus(error, true);
        return false;
    }
    setStatus(QStringLiteral("Sweep written to ") + folder, false);
    return true;
}

void DepthQualityWindow::setNoiseMapVisible(bool visible)
{
    // Created on first show, parented to this window, and kept afterwards.
    if (visible && !noiseWindow)
        noiseWindow = new NoiseMapWindow(settings, this);
    if (noiseWindow) {
        if (visible)
            WindowPlacement::placeBeside(noiseWindow, imageWindow());
        noiseWindow->setVisible(visible);
        // Shows the current noise at once instead of waiting for the next frame.
        if (visible)
            noiseWindow->showNoise(quality);
    }
    // Brings the button in step when called from code. The comparison avoids re-entering through
    // the toggled connection.
    if (pbNoiseMap->isChecked() != visible)
        pbNoiseMap->setChecked(visible);
}
