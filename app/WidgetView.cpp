#include "app/WidgetView.h"

#include "app/ApplicationContext.h"
#include "app/Trace.h"
#include "link/Commands.h"
#include "measurement/DepthQualityWindow.h"
#include "measurement/InfoDRNUCurve.h"
#include "measurement/InfoTemperature.h"
#include "measurement/InfoTemperature1.h"
#include "recording/WidgetLogging.h"
#include "ui_WidgetView.h"
#include "views/ImageWindowTools.h"
#include "views/WidgetAmplitude.h"
#include "views/WidgetDCS.h"
#include "views/WidgetDCSGrayscale.h"
#include "views/WidgetDifDCS.h"
#include "views/WidgetDistance.h"
#include "views/WidgetFLIM.h"
#include "views/WidgetGrayscale.h"
#include "views/WidgetHDR.h"
#include "views/WidgetPointCloud.h"
#include "views/WindowControls.h"
#include "views/WindowDemo.h"

#include <QIcon>

#include <iterator>

namespace {
// Image-window pages, in the order the panel adds them.
enum Page
{
    PageGrayscale = 0,
    PageDistance = 1,
    PageAmplitude = 2,
    PagePointCloud = 3,
    PageDCS = 4,
    PageDifDCS = 5,
    PageDCSGrayscale = 6,
    PageFLIM = 7,
    PageHDR = 8
};

// The page (and with it the view) of each view mode: the three amplitude modes share one view,
// which paints mode 2 with the colour ramp and modes 3 and 4 in gray.
constexpr Page pageByMode[] = {
    PageGrayscale,    // 0 grayscale
    PageDistance,     // 1 distance colour-coded
    PageAmplitude,    // 2 amplitude colour-coded
    PageAmplitude,    // 3 amplitude grayscale
    PageAmplitude,    // 4 amplitude HDR (log)
    PagePointCloud,   // 5 point cloud
    PageDCS,          // 6 DCS
    PageDifDCS,       // 7 DCS differences
    PageDCSGrayscale, // 8 DCS + grayscale
    PageHDR,          // 9 TOF HDR
    PageFLIM,         // 10 FLIM
};
static_assert(std::size(pageByMode) == WidgetView::flimModeIndex + 1, "one page per view mode");

// The amplitude modes 2, 3 and 4 share one page; its title says which of them is shown.
constexpr const char* amplitudeTitles[] = {"Amplitude Image", "Amplitude Grayscale Image",
                                           "Amplitude HDR Image (log)"};

void showAmplitudeTitle(WindowDemo* demo, int mode)
{
    if (mode >= 2 && mode < 2 + int(std::size(amplitudeTitles)))
        demo->setWindowTitle(QLatin1String(amplitudeTitles[mode - 2]));
}
} // namespace

WidgetView::WidgetView(ApplicationContext* context, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetView)
    , settings(context->settings())
    , tcp(context->tcp())
    , demo(new WindowDemo(settings))
    , grayscale(new WidgetGrayscale(context))
    , distance(new WidgetDistance(context))
    , amplitude(new WidgetAmplitude(context))
    , pointCloud(new WidgetPointCloud(context))
    , dcs(new WidgetDCS(context))
    , difDcs(new WidgetDifDCS(context))
    , dcsGrayscale(new WidgetDCSGrayscale(context))
    , flim(new WidgetFLIM(context))
    , hdr(new WidgetHDR(context))
    , controller(context)
    , labeler(settings)
    , drnuCurveWindow(new InfoDRNUCurve)
    , temperature(new InfoTemperature(settings))
    , temperature1(new InfoTemperature1(settings))
    , logging(new WidgetLogging(settings))
{
    ui->setupUi(this);
    // The image window owns the views as its pages, in page order.
    views = {grayscale, distance, amplitude, pointCloud, dcs, difDcs, dcsGrayscale, flim, hdr};
    for (ImageViewBase* view : views)
        demo->addPage(view);
    // The image window opens beside the main window.
    demo->setNeighbour(window());
    new ImageWindowTools(demo);
    demo->fitToSensor();

    connect(settings, &Settings::modeIndexChanged, ui->cbViewMode, &QComboBox::setCurrentIndex);
    connect(settings, &Settings::stopRequested, this, &WidgetView::stopVideo);
    connect(settings, &Settings::pauseRequested, this, &WidgetView::pauseVideo);
    connect(settings, &Settings::started, this, &WidgetView::startVideo);
    connect(settings, &Settings::updateDemoWinSize, demo, &WindowDemo::setWindowSize);
    connect(tcp, &ZelTcp::ready, this, &WidgetView::ready);
    connect(tcp, &ZelTcp::failed, this, &WidgetView::ready);

    // Any of these options adds work or an exchange per frame.
    connect(ui->cbTemperatures, &QCheckBox::toggled, this, &WidgetView::updateWarning);
    connect(ui->cbPixelScope, &QCheckBox::toggled, this, &WidgetView::updateWarning);
    connect(ui->cbPixelInfo, &QCheckBox::toggled, this, &WidgetView::updateWarning);

    connect(distance, &WidgetDistance::markerSelected, ui->cbPixelInfo, &QCheckBox::setChecked);
    connect(distance, &WidgetDistance::timeScopeChecked, ui->cbTimeScope, &QCheckBox::setChecked);
    for (ImageViewBase* view : views)
        connect(view, &ImageViewBase::pictureUpdated, this, &WidgetView::pictureShown);

    // The selector starts on the hub's view mode (the FLIM mode, 10, has no item).
    const int mode = settings->modeIndex();
    if (mode >= 0 && mode < ui->cbViewMode->count()) {
        const QSignalBlocker blocker(ui->cbViewMode);
        ui->cbViewMode->setCurrentIndex(mode);
    }
    demo->setPage(pageOfMode(settings->flim()->flimChip() ? flimModeIndex : mode));
    if (!settings->flim()->flimChip())
        showAmplitudeTitle(demo, mode);

    setUpSettingsPanels(context);
    setUpCorrections();
}

WidgetView::~WidgetView()
{
    ZTRACE() << "-----WidgetView destroying";
    delete qualityWindow;
    // The image window owns the views; they go with it.
    delete demo;
    delete drnuCurveWindow;
    delete temperature;
    delete temperature1;
    delete logging;
    delete ui;
    ZTRACE() << "-----WidgetView destroyed";
}

int WidgetView::pageOfMode(int modeIndex)
{
    if (modeIndex < 0 || modeIndex >= int(std::size(pageByMode)))
        return -1;
    return pageByMode[modeIndex];
}

ImageViewBase* WidgetView::viewOfMode(int modeIndex) const
{
    // A FLIM chip's frames all go to the FLIM view, whatever the selector shows.
    const int page = pageOfMode(settings->flim()->flimChip() ? flimModeIndex : modeIndex);
    return page < 0 ? nullptr : views[std::size_t(page)];
}

void WidgetView::on_pbGetVideo_clicked()
{
    if (ui->pbGetVideo->text() == QLatin1String("Start")) {
        // With temperature polling the camera is not switched to video mode.
        if (!settings->temperaturePolling()) {
            tcp->setCommand(Commands::startVideo());
            tcp->sendCommand(Commands::Timeout::startVideo);
        }
        settings->startAcquisition();
    } else {
        settings->requestStop();
    }
}

void WidgetView::startVideo()
{
    ui->pbGetVideo->setText(QStringLiteral("Stop"));
    ui->pbGetVideo->setStyleSheet(QStringLiteral("QToolButton{background-color: rgb(251, 34, 50);}"));
    ui->pbGetVideo->setIcon(QIcon(QStringLiteral(":/icons/images/icons/videoStop.png")));
    ui->pbGetPicture->setEnabled(false);
    connect(tcp, &ZelTcp::ready, this, &WidgetView::getPicture, Qt::UniqueConnection);
    connect(tcp, &ZelTcp::failed, this, &WidgetView::getPicture, Qt::UniqueConnection);
    getPicture();
}

void WidgetView::getPicture()
{
    ui->pbGetPicture->setEnabled(false);
    demo->show();
    const int index = ui->cbViewMode->currentIndex();
    ImageViewBase* view = viewOfMode(index);
    if (!view) {
        // No view for this mode: nothing is requested, and the snapshot button is offered again.
        ZTRACE() << "no image view for view mode" << index;
        ready();
        return;
    }
    if (view == amplitude)
        amplitude->setColorType(index == 2 ? WidgetAmplitude::Ramp : WidgetAmplitude::Gray);
    view->startView();
}

void WidgetView::pauseVideo()
{
    ui->pbGetVideo->setText(QStringLiteral("Start"));
    ui->pbGetVideo->setStyleSheet(QStringLiteral("QToolButton{background-color: rgb(84, 141, 105);}"));
    ui->pbGetVideo->setIcon(QIcon(QStringLiteral(":/icons/images/icons/videoStart.png")));
    for (ImageViewBase* view : views)
        view->disconnectSlots();
    disconnect(tcp, &ZelTcp::ready, this, &WidgetView::getPicture);
    disconnect(tcp, &ZelTcp::failed, this, &WidgetView::getPicture);
    ui->pbGetPicture->setEnabled(true);
    settings->pauseAcquisition();
}

void WidgetView::stopVideo()
{
    pauseVideo();
    settings->stopAcquisition();
}

void WidgetView::on_pbGetPicture_clicked()
{
    getPicture();
}

void WidgetView::ready()
{
    ui->pbGetPicture->setEnabled(true);
}

void WidgetView::on_cbViewMode_currentIndexChanged(int index)
{
    hideInfoWindows();
    pointCloud->controls()->hide();
    const bool flimChip = settings->flim()->flimChip();
    if (!flimChip) {
        // The hub follows the selector; a FLIM chip stays in the FLIM mode whatever it shows.
        if (settings->modeIndex() != index)
            settings->setModeIndex(index);
        // The image window refits itself when it enters or leaves the DCS + grayscale page.
        demo->setPage(pageOfMode(index));
        showAmplitudeTitle(demo, index);
    }
    const bool noPixelInfo = index == 5 || index == 9;
    ui->cbPixelInfo->setEnabled(!noPixelInfo);
    ui->cbTimeScope->setEnabled(!noPixelInfo);
    if (index > 4) {
        ui->cbPixelScope->setChecked(false);
        ui->cbPixelScope->setEnabled(false);
    } else {
        ui->cbPixelScope->setEnabled(true);
    }
    if (settings->pixelInfoEnabled())
        setPixelInfoOfMode(index, true);
    if (settings->pixelScopeEnabled())
        setPixelScopeOfMode(index, true);
    applyViewModeLayout(index);
}

// Views without a statistics window or pixel scope ignore these calls.
void WidgetView::setPixelInfoOfMode(int modeIndex, bool visible)
{
    if (ImageViewBase* view = viewOfMode(modeIndex))
        view->setPixelInfoVisible(visible);
}

void WidgetView::setPixelScopeOfMode(int modeIndex, bool visible)
{
    if (ImageViewBase* view = viewOfMode(modeIndex))
        view->setPixelScopeVisible(visible);
}

void WidgetView::hidePixelInfoWindows()
{
    for (ImageViewBase* view : views)
        view->setPixelInfoVisible(false);
}

void WidgetView::hidePixelScopes()
{
    for (ImageViewBase* view : views)
        view->setPixelScopeVisible(false);
}

void WidgetView::hideInfoWindows()
{
    hidePixelInfoWindows();
    hidePixelScopes();
    onHideDRNU();
}

void WidgetView::on_cbPixelInfo_clicked(bool checked)
{
    settings->announceFieldsLocked(true);
    settings->setPixelInfoEnabled(checked);
    updateWarning();
    if (checked) {
        setPixelInfoOfMode(ui->cbViewMode->currentIndex(), true);
    } else {
        hidePixelInfoWindows();
    }
    settings->announceFieldsLocked(false);
}

void WidgetView::on_cbPixelScope_toggled(bool checked)
{
    updateWarning();
    settings->setPixelScopeEnabled(checked);
    Settings3D* s3d = settings->settings3D();
    if (checked) {
        // Every pixel is shown in the scope, also those of low amplitude.
        savedMinAmplitude = s3d->minAmplitude();
        s3d->setMinAmplitude(0);
        setPixelScopeOfMode(ui->cbViewMode->currentIndex(), true);
    } else {
        s3d->setMinAmplitude(savedMinAmplitude);
        hidePixelScopes();
    }
}

void WidgetView::on_cbTemperatures_toggled(bool checked)
{
    updateWarning();
    settings->setTemperaturePolling(checked);
    if (checked)
        settings->announceStopped();
    // The chip may have changed since the window opened: the other one never stays open.
    const bool ownWindow = settings->chipType() == 4 || settings->chipType() == 5;
    temperature1->setActive(checked && ownWindow);
    temperature->setActive(checked && !ownWindow);
}

QWidget* WidgetView::temperatureWindow() const
{
    if (settings->chipType() == 4 || settings->chipType() == 5)
        return temperature1;
    return temperature;
}

void WidgetView::on_cbTimeScope_toggled(bool checked)
{
    distance->setTimeScopeVisible(checked);
}

void WidgetView::on_cbDepthQuality_toggled(bool checked)
{
    if (checked && !qualityWindow) {
        qualityWindow = new DepthQualityWindow(settings, distance, distance->informationSample());
        qualityWindow->addSource(pointCloud, pointCloud->informationSample());
    }
    if (qualityWindow) {
        qualityWindow->setPanels(window());
        qualityWindow->setActive(checked);
    }
}

void WidgetView::updateWarning()
{
    const bool reduced =
        ui->cbTemperatures->isChecked() || ui->cbPixelScope->isChecked() || ui->cbPixelInfo->isChecked();
    ui->lWarning->setText(reduced ? QStringLiteral("Frame rate is reduced.") : QString());
}
