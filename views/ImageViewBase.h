#pragma once

#include "acquisition/ControllerPicture.h"

#include <QColor>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ApplicationContext;
class AxisLabeler;
class DataPixelfield;
class DistanceLabeler;
class EdgeFilter;
class ImageFilter;
class InfoPixelScope;
class LegendKey;
class PictureCell;
class PicturePair;
class QGridLayout;
class QLayout;
class QLabel;
class Settings;
class ZelImageCreator;
class ZelLabel;
class ZelTcp;

// What every image view shares: the borrowed context objects (settings, channel, image
// creator, post-processors), its own picture controller and axis labeler, its picture labels
// with their corner numbers, its pixel window and pixel scope, the hovered or marked position,
// and the steps of a frame that do not depend on what the view shows: mirroring by the flip
// settings, the marker cross, the corner numbers, the region selection into a new ROI, the
// release of the acquisition loop and the feeding of the per-pixel windows.
//
// A view is armed for exactly one frame: startView() connects the reply to the view's decoder
// (connectDecoder()) and sends the frame command; updateGUI() lets the view paint the frame
// (paintFrame()) and disconnects again, so a view that is not the current page never receives
// frames. A view holds only what differs: its frame command, its decoder, its painting and the
// values it hands to its windows.
class ImageViewBase : public QWidget
{
    Q_OBJECT

public:
    ImageViewBase(ApplicationContext* context, const QString& command, QWidget* parent = nullptr);
    ~ImageViewBase() override;

    // Arms the view for the next frame and requests it.
    virtual void startView();
    // Opens or closes the pixel statistics window; while it is open the view follows the hover
    // and the marker (the distance view follows them always).
    void setPixelInfoVisible(bool visible);
    // Opens or closes the pixel scope, for the views that have one.
    void setPixelScopeVisible(bool visible);
    // The arrangement of a view with two pictures (see arrangeAsPair()), else nullptr.
    PicturePair* picturePair() const { return pair.get(); }
    bool picturesStacked() const;

    QString frameCommand() const { return command; }
    ControllerPicture* controllerPicture() const { return picture; }
    int hoverPositionX() const { return hoverX; }
    int hoverPositionY() const { return hoverY; }
    bool isMarkerSet() const { return markerSet; }
    bool isPixelInfoShown() const { return pixelInfoShown; }
    // The unit and status-colour key under the legend (nullptr for a view without one).
    LegendKey* legendKeyOf() const { return legendKey; }
    InfoPixelScope* pixelScopeWindow() const { return pixelScope; }
    int pictureCount() const { return int(pictures.size()); }
    ZelLabel* imageLabel(int index = 0) const;
    // The last painted picture `index` after mirroring.
    const QImage& displayed(int index = 0) const;
    // Fits the painted range to the current frame (the image window's "Auto range"): from the
    // 2nd to the 98th percentile of the frame's measured values. False for a view without a
    // range of its own, or before a frame has measured anything.
    virtual bool autoRange() { return false; }
    virtual bool hasAutoRange() const { return false; }
    // What the image window's "Save image as..." saves: the picture as shown, or the whole page
    // (pictures, legend and numbers) when the view shows several pictures.
    virtual QImage pictureToSave();
    // Why most of the picture is black; empty when nothing needs saying.
    QString hiddenPixelsNote() const { return hiddenNote; }

    // Marker cross colours: the distance view's and the one of every other view.
    static QColor distanceMarkerColor() { return QColor(180, 180, 180); }
    static QColor viewMarkerColor() { return QColor(255, 100, 0); }
    // Bad pixels as painted when pixel interpolation is on.
    static QColor distanceBadPixelColor() { return QColor(150, 150, 150); }
    static QColor viewBadPixelColor() { return QColor(250, 150, 0); }

signals:
    void pictureUpdated();
    // The note on black pixels changed (see hiddenPixelsNote()).
    void hiddenPixelsNoted(const QString& note);

public slots:
    // Paints one decoded frame, disarms the view, releases the acquisition loop and feeds the
    // pixel windows.
    void updateGUI();
    void disconnectSlots();
    void mouseHover(int x, int y);
    void select(int x1, int x2, int y1, int y2);
    void enableSelect(bool state);
    virtual void selectMarker(bool state);

protected:
    // When the marker cross is drawn.
    enum class MarkerRule
    {
        WithPixelInfo, // a marker is set and the pixel window is open
        Always,        // a marker is set
        Never
    };

    // Connects the reply of the view's picture controller to its decoder and the decoder's
    // result to updateGUI(), each through arm(), so that disconnectSlots() undoes them.
    virtual void connectDecoder() = 0;
    // Post-processes and paints the decoded frame (showPicture() for each picture).
    virtual void paintFrame() = 0;
    // Hands the hovered pixel's values to the pixel window.
    virtual void updatePixelInfo() {}
    // Feeds the pixel scope; by default the values of the field given to setScopeField().
    virtual void updatePixelScope();
    // Whether a frame updates the pixel window.
    virtual bool pixelInfoDue() const { return pixelInfoShown; }
    // Runs after a frame is shown and the loop released, before pictureUpdated().
    virtual void frameShown() {}

    void arm(const QMetaObject::Connection& connection) { armed.push_back(connection); }
    // The usual chain: reply -> decoder's updateData(), decoder's finished() -> updateGUI().
    template <class Decoder>
    void armDecoder(Decoder* decoder)
    {
        arm(connect(picture, &ControllerPicture::pictureReady, decoder, &Decoder::updateData));
        arm(connect(decoder, &Decoder::finished, this, &ImageViewBase::updateGUI));
    }

    // Registers a picture label and its corner numbers (top, bottom, left, right; nullptr for
    // fixed corner texts). With
    // `fitWidth` the pixmaps are fitted to the label width here, keeping the aspect ratio,
    // instead of being scaled by the label.
    void addPicture(ZelLabel* label, QLabel* top, QLabel* bottom, QLabel* left, QLabel* right,
                    bool fitWidth = false);
    // Two pictures whose second cell and legend (in `grid`) move so that the pictures stand
    // side by side or one above the other, whichever shows them larger in the page.
    void arrangeAsPair(QGridLayout* grid, QWidget* secondCell, QLayout* legend);
    void resizeEvent(QResizeEvent* event) override;
    // The pixel statistics window (owned by the view from here on); `statisticsClear` is what
    // a lock of the fields clears, when the window keeps statistics.
    void setPixelWindow(QWidget* window, std::function<void(bool)> statisticsClear = {});
    // The pixel scope (owned by the view from here on), the field it shows by default and how
    // an entry of that field becomes a shown value (unchanged without `convert`).
    void setPixelScope(InfoPixelScope* scope, const DataPixelfield* field = nullptr,
                       std::function<int(int)> convert = {});
    void setMarkerRule(MarkerRule rule, const QColor& color);
    // The view follows the hover and the marker from now on, whether its window is open or not.
    void followPixelAlways();
    // Shift-dragging on the first picture selects a new ROI, unless emulation forbids it.
    void enableRegionSelection();
    // The picture on `label` neither moves the hovered pixel nor sets the marker.
    void keepFromPixelFollowing(ZelLabel* label);
    // Puts the unit of the legend's end numbers (none when empty) and, with `statusColours`,
    // the key of the status pixels' colours under the legend bar `legendBar`.
    void addLegendKey(QLabel* legendBar, const QString& unit, bool statusColours);
    // Deletes the pixel window and the pixel scope (the destructors' tear-down).
    void deleteWindows();

    // Says why most of the picture is black (empty: nothing to say); announced on change.
    void noteHiddenPixels(const QString& note);
    // A new range shows at once: while acquisition is stopped, the next frame is fetched.
    void showNewRange();

    // Sends the frame command.
    void requestFrame();
    // Tells the acquisition loop that the next request may go out, unless the temperature
    // poll after the frame does that.
    void releaseLoop();
    // Mirrors `image` into picture `index` and shows it, with the marker cross when the rule
    // says so.
    void showPicture(int index, const QImage& image);
    // Paints `field` under min ... max with the mapping `type`, marks the bad pixels in
    // `badPixelColor` when pixel interpolation is on, and shows the result as picture `index`.
    void showField(int index, const DataPixelfield& field, int min, int max, int type,
                   const QColor& badPixelColor = viewBadPixelColor());
    // Picture `index` white: the frame holds nothing for it.
    void showBlank(int index);
    // The legend bar of mapping `type`; converted only when the type changes.
    void showLegend(QLabel* legendLabel, int type);
    // The distance range painted by the distance pictures, in cm.
    struct DistanceRange
    {
        int minimumCm = 0;
        int maximumCm = 0;
    };
    // The settings' range; a range never configured (maximum not above minimum, both 0 before
    // a configuration is loaded) would paint every pixel as out of range, so the whole
    // unambiguous range is shown instead.
    DistanceRange distanceRange(DistanceLabeler& labeler) const;
    // The legend's end labels in metres, rewritten only when the range changes.
    void showDistanceLegendLabels(QLabel* end, QLabel* begin, const DistanceRange& range);
    // Sets or clears the marker; while acquisition is stopped a set marker fetches a frame, so
    // that the cross appears at once.
    void setMarker(bool state);
    // The hovered position in sensor pixels as shown (mirrored) and as stored in the fields.
    QPoint shownPixel() const;
    QPoint hoveredPixel() const;

    // The entry at a sensor position, or no data when the field does not reach it.
    static int valueAt(const DataPixelfield& field, const QPoint& position);

    QSize sensorSize() const;
    int sensorWidth() const;
    int sensorHeight() const;
    bool isSmallSensor() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    Settings* settings;
    ZelTcp* tcp;
    ZelImageCreator* imageCreator;
    ImageFilter* firstPostProcessor;
    EdgeFilter* secondPostProcessor;
    ControllerPicture* picture;
    AxisLabeler* axisLabeler;
    QString command;

    bool pixelInfoShown = false;
    bool markerSet = false;
    int hoverX = 0;
    int hoverY = 0;

private:
    struct Picture
    {
        ZelLabel* label = nullptr;
        std::array<QLabel*, 4> corners{};
        bool fitWidth = false;
        PictureCell* cell = nullptr;
        bool followsPixel = true;
        QImage displayed;
    };

    void show(Picture& shown);
    void drawMarkerCross(QPixmap& pixmap) const;
    bool markerDrawn() const;
    void connectPixelFollowing(bool follow);
    // True (once) when the flips or the sensor size changed since the last call: the corner
    // numbers are rewritten only then.
    bool cornersChanged();
    void mapHover(int x, int y);
    void selectRegion(int x1, int x2, int y1, int y2);

    std::vector<Picture> pictures;
    std::unique_ptr<PicturePair> pair;
    std::vector<QMetaObject::Connection> armed;
    QWidget* pixelWindow = nullptr;
    std::function<void(bool)> clearStatistics;
    QMetaObject::Connection statisticsConnection;
    InfoPixelScope* pixelScope = nullptr;
    const DataPixelfield* scopeField = nullptr;
    std::function<int(int)> scopeConvert;
    QVector<int> scopeValues;
    MarkerRule markerRule = MarkerRule::WithPixelInfo;
    QColor markerColor = viewMarkerColor();
    bool followsAlways = false;
    int cornerKey = -1;
    int legendType = -1;
    LegendKey* legendKey = nullptr;
    DistanceRange legendRange{-1, -1};
    QString hiddenNote;
};
