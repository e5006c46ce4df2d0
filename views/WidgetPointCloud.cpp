/*
 * Shows each reply as a 3D point cloud or surface in a Qwt3D plot. paintFrame filters the distance
 * field and counts it into the census. drawCloud cuts the region of interest into the geometry and
 * loads either points or triangles into the plot, in grid or Cartesian coordinates, and then
 * rounds the axes. pointsMode and grayMode follow the check boxes; hasFrame gates drawing, export
 * and auto range. initPlot rebuilds the distance function and the controls window, and must have
 * run before drawCloud uses the function.
 */
#include "views/WidgetPointCloud.h"

#include "acquisition/ControllerPicture.h"
#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "frames/DataInformationSample.h"
#include "frames/DataPixelfield.h"
#include "link/Commands.h"
#include "recording/FileWriter.h"
#include "recording/PlyWriter.h"
#include "render/DistanceLabeler.h"
#include "render/EdgeFilter.h"
#include "render/ImageFilter.h"
#include "ui_WidgetPointCloud.h"
#include "views/AutoRange.h"
#include "views/FunctionDistance.h"
#include "views/PointCloudPlot.h"
#include "views/UserColor.h"
#include "views/WindowControls.h"
#include "widgets/DialogOK.h"
#include "widgets/PictureActions.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <qwt3d_color.h>
#include <qwt3d_enrichment_std.h>
#include <qwt3d_surfaceplot.h>

#include <cmath>

namespace {
// One light gray for the axes, their numbers and their names.
const Qwt3D::RGBA kAxesColor(0.75, 0.75, 0.75, 1.0);
// Vertical shift that loadDefault applies to the viewport.
constexpr double kDefaultViewRaise = 0.1;
} // namespace

WidgetPointCloud::WidgetPointCloud(ApplicationContext* context, QWidget* parent)
    : ImageViewBase(context, Commands::getDistanceAndAmplitudeSorted(), parent)
    , ui(new Ui::WidgetPointCloud)
    , sample(new DataInformationSample(settings, this))
    , distanceLabeler(new DistanceLabeler(settings, this))
    , plot(nullptr)
{
    ui->setupUi(this);
    // The plot is a child of widget3D; the layout below makes it fill that widget.
    plot = new PointCloudPlot(ui->widget3D);
    // The plot fills widget3D and follows its size.
    auto* layout = new QVBoxLayout(ui->widget3D);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot);
    plot->setBackgroundColor(Qwt3D::RGBA(0, 0, 0, 1));
    plot->coordinates()->setAxesColor(kAxesColor);
    plot->coordinates()->setNumberColor(kAxesColor);
    plot->axisNames().setColor(kAxesColor);
    plot->coordinates()->setGridLinesColor(Qwt3D::RGBA(0.35, 0.35, 0.35, 1.0));
    // The filter catches right-button releases on the plot so that the picture menu can open; see
    // eventFilter.
    plot->installEventFilter(this);
    pictureMenu = new PictureActions(plot, [this] { return pictureToSave(); });

    // Each 30 ms tick moves the rotation by one degree, about 33 degrees a second.
    rotationTimer.setInterval(30);
    connect(&rotationTimer, &QTimer::timeout, this, &WidgetPointCloud::updateRotation);
    // The view panel's field-of-view box: the Cartesian cloud follows at once.
    connect(settings->calibration(), &SettingsCalibration::updateFOV, this, [this] {
        if (settings->pointCloudTransformation())
            drawCloud();
    });
    // Room for the full sensor is reserved once; the region of interest is never larger.
    geometry.reserve(sensorWidth(), sensorHeight());

    ui->sbSurfaceInterconnect->setValue(settings->pcFilterIterations(false));
    // Called directly because setValue emits nothing when the value is unchanged, and the LSB
    // threshold must still be worked out.
    on_sbSurfaceInterconnect_valueChanged(ui->sbSurfaceInterconnect->value());
    ui->dbPointSize->setValue(2.5);
    // A stored filter setting starts the view as a gray surface; otherwise it starts as points.
    if (settings->pcFilter() && !ui->cbSurfaceInterconnect->isChecked()) {
        ZTRACE() << "initialize surface gray";
        ui->cbSurfaceInterconnect->setChecked(true);
        ui->cbGrayPointCloud->setChecked(true);
    } else {
        ZTRACE() << "initialize points";
        ui->cbSurfaceInterconnect->setChecked(false);
        // The box may have been unticked already: points mode must still come on.
        ui->cbPoints->setChecked(true);
    }
    // The first plot build also loads the default scale, rotation and zoom.
    initPlot(true);
}

WidgetPointCloud::~WidgetPointCloud()
{
    ZTRACE() << "----------WidgetPointCloud destroying";
    // The timer stops first so that no rotation tick reaches a plot that is being torn down.
    rotationTimer.stop();
    // The controls window and the function have no parent, so this view deletes them.
    delete controlsWindow;
    delete function;
    delete ui;
    ZTRACE() << "----------WidgetPointCloud destroyed";
}

void WidgetPointCloud::startView()
{
    updateControls();
    ImageViewBase::startView();
}

void WidgetPointCloud::connectDecoder()
{
    armDecoder(sample);
}

void WidgetPointCloud::initPlot(bool resetView)
{
    // The old function and controls window are freed before new ones are made, since initPlot runs
    // again on every gray-mode switch.
    delete controlsWindow;
    controlsWindow = nullptr;
    delete function;
    function = nullptr;
    if (pointsMode)
        plot->setPlotStyle(Qwt3D::Dot(ui->dbPointSize->value(), false));
    else
        plot->setPlotStyle(Qwt3D::FILLED);
    plot->coordinates()->setGridLines(true, true, Qwt3D::NOSIDEGRID);
    plot->setCoordinateStyle(Qwt3D::BOX);
    setColor();
    int minimumCm = 0;
    int maximumCm = 0;
    // A range that was never set becomes 0 up to the unambiguous range; see rangeCm.
    rangeCm(minimumCm, maximumCm);
    plot->legend()->setLimits(minimumCm, maximumCm);
    // The colour legend is shown only outside gray mode.
    showLegend(!grayMode);
    if (resetView)
        loadDefault();
    // The function reads the shared geometry, so drawCloud must fill the geometry before the plot
    // samples it.
    function = new FunctionDistance(&geometry, distanceLabeler);
    function->assign(plot);
    controlsWindow = new WindowControls;
    // Automatic scaling is off because nameAxes sets the box and the number steps itself.
    plot->coordinates()->setAutoScale(false);
    // Unique: initPlot runs again on every gray-mode switch.
    const auto unique = Qt::UniqueConnection;
    connect(settings, &Settings::paused, this, &WidgetPointCloud::disconnectSlots, unique);
    connect(settings->settings3D(), &Settings3D::distanceMinChanged, this, &WidgetPointCloud::setLegendMin,
            unique);
    connect(settings->settings3D(), &Settings3D::distanceMaxChanged, this, &WidgetPointCloud::setLegendMax,
            unique);
    // Ticking the box calls on_cbAxis_toggled when its state changes, which turns on the box
    // coordinate style.
    ui->cbAxis->setChecked(true);
}

void WidgetPointCloud::rangeCm(int& minimumCm, int& maximumCm)
{
    minimumCm = settings->settings3D()->distanceMin();
    maximumCm = settings->settings3D()->distanceMax();
    // A range that was never configured shows the whole unambiguous range, as the distance
    // view does.
    if (maximumCm <= minimumCm) {
        minimumCm = 0;
        maximumCm = distanceLabeler->updateRangeCm();
    }
}

void WidgetPointCloud::paintFrame()
{
    DataPixelfield& distance = *sample->distanceField(false);
    DataPixelfield& amplitude = *sample->amplitudeField(false);
    // The same filtering order as the distance view, except that the HDR rows are merged only when
    // amplitude HDR is on.
    firstPostProcessor->replaceBadPixels(distance);
    firstPostProcessor->median(distance);
    firstPostProcessor->gauss3x3(distance, settings->gaussFilter1(), settings->gaussFilterIterations1());
    int minimumCm = 0;
    int maximumCm = 0;
    rangeCm(minimumCm, maximumCm);
    const int minimum = distanceLabeler->cmToLsb(minimumCm);
    const int maximum = distanceLabeler->cmToLsb(maximumCm);
    census.take(distance, minimum, maximum);
    secondPostProcessor->detectEdges(distance, amplitude);
    if (settings->distanceCalculation()->amplitudeHdr())
        firstPostProcessor->mergeHdrRows(amplitude, &distance);
    census.takeFiltered(distance, minimum, maximum);
    noteHiddenPixels(AutoRange::hiddenNote(census, minimumCm, maximumCm, true));
    // From here on, toggles, range changes and export have a frame to work with.
    hasFrame = true;
    drawCloud();
}

void WidgetPointCloud::drawCloud()
{
    // Before the first frame, every caller (toggles, FOV changes, auto range) returns here without
    // drawing.
    if (!hasFrame)
        return;
    const SettingsROI* roi = settings->roi();
    // The ROI corners are inclusive. Example: x1 = 0 and x2 = 319 give a width of 320.
    const int width = roi->x2() - roi->x1() + 1;
    const int height = roi->y2() - roi->y1() + 1;
    geometry.extract(*sample->distanceField(false), *sample->amplitudeField(false), roi->x1(), roi->y1(),
                     width, height, settings->transformation()->horizontalFlip(),
                     settings->transformation()->verticalFlip());
    int minimumCm = 0;
    int maximumCm = 0;
    rangeCm(minimumCm, maximumCm);
    const bool cartesian = settings->pointCloudTransformation();
    const double fov = settings->calibration()->fov();
    // The function is fitted to the grid size and range before it samples or is sampled.
    function->fitToGrid(width, height, minimumCm, maximumCm);
    if (cartesian) {
        // The Cartesian points come from the field of view at drawing time, so a new FOV needs
        // only a redraw.
        geometry.computeCartesian(fov, *distanceLabeler);
        if (grayMode)
            ZTRACE() << "tranformation done";
    }
    if (pointsMode) {
        // The points go in as vertices of one cell that nothing draws but the dots: the
        // plot's grid input would allocate every point anew on every frame.
        if (cartesian)
            pointNodes = geometry.cartesianPoints();
        else
            function->sample(pointNodes);
        // The index list is rebuilt only when the point count changes. Example: 320 × 240 gives
        // 76800 indices, 0 to 76799.
        if (pointCell.empty() || pointCell[0].size() != pointNodes.size()) {
            pointCell.assign(1, std::vector<unsigned>(pointNodes.size()));
            for (size_t k = 0; k < pointNodes.size(); ++k)
                pointCell[0][k] = unsigned(k);
        }
        // A grid too narrow to sample has no points: the plot keeps what it shows rather than
        // taking an empty cloud, whose box would span the whole range of a double.
        if (!pointNodes.empty())
            plot->loadFromData(pointNodes, pointCell);
    } else {
        if (grayMode)
            ZTRACE() << (cartesian ? "loadData2" : "loadData1");
        // The surface is cut to the LSB range. pcFilterIterations(true) holds the LSB threshold
        // that on_sbSurfaceInterconnect_valueChanged stored.
        geometry.triangulate(cartesian, distanceLabeler->cmToLsb(minimumCm),
                             distanceLabeler->cmToLsb(maximumCm), settings->pcFilter(),
                             settings->pcFilterIterations(true), *distanceLabeler);
        const std::vector<PointCloudGeometry::Triangle>& triangles = geometry.triangles();
        // The cells keep their storage between frames; each one is overwritten with its triangle's
        // vertex indices.
        cells.resize(triangles.size());
        for (size_t k = 0; k < triangles.size(); ++k)
            cells[k].assign(triangles[k].begin(), triangles[k].end());
        // The gray colours need a UserColor, which setColor creates only in gray mode.
        if (grayMode && userColor) {
            ZTRACE() << "field size: " << triangles.size();
            userColor->setCells(triangles);
            userColor->setGridSize(width, height);
            Qwt3D::ColorVector grays;
            geometry.grayColors(grays);
            userColor->setColors(grays);
            // The plot asks for the colours while it loads the data: the walker starts at
            // triangle 0 for every frame.
            userColor->resetWalker();
        }
        plot->loadFromData(geometry.vertices(), cells);
    }
    // Runs after the data is loaded, so the plot's box already spans the new cloud.
    nameAxes(cartesian);
    plot->updateGL();
}

void WidgetPointCloud::nameAxes(bool cartesian)
{
    // The box around the data widened to round numbers: with the plot's own scaling off (the
    // view's scale factors stay as set), the numbers are the box's ends and equal steps
    // between them.
    Qwt3D::CoordinateSystem* axes = plot->coordinates();
    const Qwt3D::Triple low = axes->first();
    const Qwt3D::Triple high = axes->second();
    const PointCloudGeometry::RoundSpan spans[3] = {PointCloudGeometry::roundSpan(low.x, high.x),
                                                    PointCloudGeometry::roundSpan(low.y, high.y),
                                                    PointCloudGeometry::roundSpan(low.z, high.z)};
    // Every new box builds the axes anew, without their names.
    plot->createCoordinateSystem(Qwt3D::Triple(spans[0].first, spans[1].first, spans[2].first),
                                 Qwt3D::Triple(spans[0].last(), spans[1].last(), spans[2].last()));
    const int ofAxis[3][4] = {{Qwt3D::X1, Qwt3D::X2, Qwt3D::X3, Qwt3D::X4},
                              {Qwt3D::Y1, Qwt3D::Y2, Qwt3D::Y3, Qwt3D::Y4},
                              {Qwt3D::Z1, Qwt3D::Z2, Qwt3D::Z3, Qwt3D::Z4}};
    for (int k = 0; k < 3; ++k) {
        for (const int i : ofAxis[k]) {
            Qwt3D::Axis& axis = axes->axes[size_t(i)];
            // The four parallel edges of an axis share the same major steps, so their numbers
            // match.
            axis.setMajors(spans[k].intervals);
            axis.setMinors(5);
        }
    }
    plot->axisNames().setNames(cartesian ? QStringLiteral("x [cm]") : QStringLiteral("column"),
                               cartesian ? QStringLiteral("y [cm]") : QStringLiteral("row"),
                               QStringLiteral("distance [cm]"));
    // Tics long enough that the numbers of two axes meeting at a corner stand apart (each is
    // held off along its own axis' tics).
    const double diagonal = (axes->second() - axes->first()).length();
    // Example: a box diagonal of 1000 gives major tics of 30 and minor tics of 15.
    axes->setTicLength(diagonal * 0.03, diagonal * 0.015);
}

void WidgetPointCloud::showLegend(bool show)
{
    plot->showColorLegend(show);
    // The legend draws one band per colour on every repaint: the 30000-entry distance ramp
    // cost more than the cloud. A few hundred bands sampled from it look the same on a legend
    // a few hundred pixels tall.
    Qwt3D::ColorVector& bands = plot->legend()->colors;
    constexpr size_t kBands = 512;
    // A legend with 512 bands or fewer is left as it is.
    if (bands.size() <= kBands)
        return;
    Qwt3D::ColorVector sampled(kBands);
    for (size_t k = 0; k < kBands; ++k)
        sampled[k] = bands[k * (bands.size() - 1) / (kBands - 1)];
    bands.swap(sampled);
}

void WidgetPointCloud::setColor()
{
    if (grayMode) {
        // A new UserColor is made on each call. Placeholder grays sized to the ROI stand in until
        // drawCloud sets the frame's colours.
        userColor = new UserColor(UserColor::startingRamp(100));
        const int width = settings->roi()->x2() - settings->roi()->x1() + 1;
        const int height = settings->roi()->y2() - settings->roi()->y1() + 1;
        userColor->setGridSize(width, height);
        userColor->setColors(UserColor::placeholderGray(width, height));
        standardColor = nullptr;
        plot->setDataColor(userColor);
    } else {
        // Outside gray mode the plot colours the data along the distance ramp.
        standardColor = new Qwt3D::StandardColor(plot, 100);
        standardColor->setColorVector(UserColor::distanceRamp());
        userColor = nullptr;
        plot->setDataColor(standardColor);
    }
}

void WidgetPointCloud::loadDefault()
{
    const int chip = settings->chipType();
    // Chip types 2 and 3 get an x scale of 4; every other chip gets 3.
    if (chip == 2 || chip == 3)
        plot->setScale(4, 4, 12);
    else
        plot->setScale(3, 4, 12);
    plot->setRotation(-67, 17, 181);
    plot->setZoom(0.25);
    // Raised a little: at this rotation the box's front edge lies on the canvas' bottom, and
    // the plot draws no number or axis name whose place falls outside the canvas.
    plot->setViewportShift(0, kDefaultViewRaise);
}

void WidgetPointCloud::on_tbShowControls_clicked()
{
    // Hiding and then showing, raising and activating brings the controls window to the front even
    // when it is already open.
    controlsWindow->hide();
    controlsWindow->show();
    controlsWindow->raise();
    controlsWindow->activateWindow();
}

void WidgetPointCloud::on_tbReset_clicked()
{
    loadDefault();
}

void WidgetPointCloud::setLegendMax(int value)
{
    int minimumCm = 0;
    int maximumCm = 0;
    // The other limit comes from rangeCm, so an unset range gives 0 as the lower limit here.
    rangeCm(minimumCm, maximumCm);
    function->setMaxZ(value);
    plot->legend()->setLimits(minimumCm, value);
    plot->updateGL();
}

void WidgetPointCloud::setLegendMin(int value)
{
    int minimumCm = 0;
    int maximumCm = 0;
    // The other limit comes from rangeCm, so an unset range gives the unambiguous range as the
    // upper limit here.
    rangeCm(minimumCm, maximumCm);
    function->setMinZ(value);
    plot->legend()->setLimits(value, maximumCm);
    plot->updateGL();
}

void WidgetPointCloud::on_cbPoints_toggled(bool checked)
{
    // Points have no gray variant: the gray surface ends with the surface.
    if (checked && ui->cbGrayPointCloud->isChecked())
        ui->cbGrayPointCloud->setChecked(false);
    // The points box and the surface box are kept opposite. Each slot changes the other box only
    // when its state differs, so the two slots do not call each other forever.
    settings->setPcFilter(!checked);
    ui->cbGrayPointCloud->setEnabled(!checked);
    ui->dbPointSize->setEnabled(checked);
    ui->dbPointSize->setVisible(checked);
    ui->sbSurfaceInterconnect->setVisible(!checked);
    // pointsMode is set before drawCloud, which picks points or triangles by it.
    pointsMode = checked;
    if (checked) {
        plot->setPlotStyle(Qwt3D::Dot(ui->dbPointSize->value(), false));
        if (ui->cbSurfaceInterconnect->isChecked())
            ui->cbSurfaceInterconnect->setChecked(false);
    } else {
        plot->setPlotStyle(Qwt3D::FILLED);
        if (!ui->cbSurfaceInterconnect->isChecked())
            ui->cbSurfaceInterconnect->setChecked(true);
    }
    // Redraws the last frame at once in the new mode.
    drawCloud();
}

void WidgetPointCloud::on_cbSurfaceInterconnect_toggled(bool checked)
{
    settings->setPcFilter(checked);
    ui->sbSurfaceInterconnect->setVisible(checked);
    if (checked) {
        if (ui->cbPoints->isChecked())
            ui->cbPoints->setChecked(false);
    } else if (!ui->cbPoints->isChecked()) {
        if (ui->cbGrayPointCloud->isChecked())
            ui->cbGrayPointCloud->setChecked(false);
        ui->cbPoints->setChecked(true);
    }
}

void WidgetPointCloud::on_cbGrayPointCloud_toggled(bool checked)
{
    // grayMode must be set before initPlot, because setColor picks the colour source by it.
    grayMode = checked;
    initPlot(false);
    if (checked) {
        showLegend(false);
        ui->cbPoints->setEnabled(false);
        ui->dbPointSize->setEnabled(false);
        ui->dbPointSize->setVisible(false);
    } else {
        showLegend(true);
        ui->cbPoints->setEnabled(true);
        ui->cbCartesian->setEnabled(true);
    }
    drawCloud();
}

void WidgetPointCloud::on_cbAutoRotating_toggled(bool checked)
{
    // While the timer runs, each tick calls updateRotation.
    if (checked)
        rotationTimer.start();
    else
        rotationTimer.stop();
}

void WidgetPointCloud::on_sbSurfaceInterconnect_valueChanged(int arg1)
{
    // The spin box holds centimetres; the threshold is a tenth of their LSB value, rounded half
    // up. Example: if cmToLsb gives 123, 12.3 + 0.5 = 12.8 truncates to 12.
    const int lsb = int(std::trunc(distanceLabeler->cmToLsb(arg1) / 10.0 + 0.5));
    ZTRACE() << "distPCLfilterLSB: " << lsb;
    // The LSB value is stored under true and the centimetre value under false.
    settings->setPcFilterIterations(lsb, true);
    settings->setPcFilterIterations(arg1, false);
}

void WidgetPointCloud::updateRotation()
{
    // The first tick starts at 17, the tilt loadDefault uses. At 96 the direction turns to −1 and
    // the tilt steps back to 95; the same happens at −96.
    if (!rotationStarted) {
        rotationStarted = true;
        rotationY = 17;
    } else if (rotationY > 95) {
        rotationDirection = -1;
        rotationY -= 1;
    } else if (rotationY < -95) {
        rotationDirection = 1;
        rotationY += 1;
    } else {
        rotationY += rotationDirection;
    }
    plot->setRotation(-67, rotationY, 181);
}

void WidgetPointCloud::on_dbPointSize_valueChanged(double arg1)
{
    // In surface mode the size is only kept in the box; points mode reads it when it is turned on.
    if (!pointsMode)
        return;
    plot->setPlotStyle(Qwt3D::Dot(arg1, false));
    plot->updateData();
    plot->updateGL();
}

void WidgetPointCloud::on_cbAxis_toggled(bool checked)
{
    // Unticking hides the whole coordinate box, numbers and names included.
    plot->setCoordinateStyle(checked ? Qwt3D::BOX : Qwt3D::NOCOORD);
    plot->updateGL();
}

void WidgetPointCloud::on_cbCartesian_toggled(bool checked)
{
    // The same setting drives the view panel's box; drawCloud reads it back.
    settings->setPointCloudTransformation(checked);
    drawCloud();
}

void WidgetPointCloud::updateControls()
{
    {
        // The blocker keeps setValue from running the handler; the handler runs once, explicitly,
        // below.
        const QSignalBlocker blocker(ui->sbSurfaceInterconnect);
        ui->sbSurfaceInterconnect->setValue(settings->pcFilterIterations(false));
    }
    // The threshold in LSB follows the current frequency (a loaded configuration or a new
    // frequency leaves the stored one stale).
    on_sbSurfaceInterconnect_valueChanged(ui->sbSurfaceInterconnect->value());
    // The view panel's transformation box sets the same switch.
    if (ui->cbCartesian->isChecked() != settings->pointCloudTransformation()) {
        // The blocker keeps on_cbCartesian_toggled from writing the setting back; the cloud is
        // redrawn directly instead.
        const QSignalBlocker cartesianBlocker(ui->cbCartesian);
        ui->cbCartesian->setChecked(settings->pointCloudTransformation());
        drawCloud();
    }
}

bool WidgetPointCloud::exportPly(const QString& path, QString* error)
{
    // Without a frame the geometry is empty, so the export stops with a message.
    if (!hasFrame) {
        if (error)
            *error = QStringLiteral("No frame to export yet.");
        return false;
    }
    int minimumCm = 0;
    int maximumCm = 0;
    rangeCm(minimumCm, maximumCm);
    PlyWriter::Options options;
    options.cartesian = settings->pointCloudTransformation();
    options.fovDegrees = settings->calibration()->fov();
    // Faces are written only in surface mode, matching what the plot shows.
    options.withFaces = !pointsMode;
    options.gray = grayMode;
    // The range limits go to the writer in LSB, like the triangulation limits.
    options.lo = distanceLabeler->cmToLsb(minimumCm);
    options.hi = distanceLabeler->cmToLsb(maximumCm);
    PlyWriter::Cloud cloud;
    PlyWriter::build(geometry, options, *distanceLabeler, cloud);
    return PlyWriter::save(path, cloud, error);
}

void WidgetPointCloud::on_tbExportPly_clicked()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export PLY"), QString(),
                                                QStringLiteral("PLY point cloud (*.ply)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The check ignores case, so a name ending in ".PLY" gets no second extension.
    if (!path.endsWith(QLatin1String(".ply"), Qt::CaseInsensitive))
        path += QStringLiteral(".ply");
    QString error;
    if (!exportPly(path, &error)) {
        DialogOK dialog(1, QStringLiteral("The point cloud could not be saved: ") + error, this);
        dialog.exec();
    }
}

bool WidgetPointCloud::autoRange()
{
    // Auto range needs the census of a painted frame; before that it reports false.
    if (!hasFrame || !AutoRange::setDistanceRange(settings, census, *distanceLabeler))
        return false;
    // The last frame is still at hand: the cloud takes the new range without a new frame.
    drawCloud();
    return true;
}

QImage WidgetPointCloud::pictureToSave()
{
    return plot->grabFrameBuffer();
}

bool WidgetPointCloud::eventFilter(QObject* watched, QEvent* event)
{
    // Only a right-button release on the plot opens the picture menu and consumes the event;
    // everything else goes on to the base class.
    if (watched == plot && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        pictureMenu->popup(static_cast<QMouseEvent*>(event)->globalPos());
        return true;
    }
    return ImageViewBase::eventFilter(watched, event);
}
