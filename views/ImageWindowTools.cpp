/*
 * Builds the image window's tool bar and status-bar note and keeps them tied to whichever image
 * view the window's stacked widget currently shows. The constructor creates the actions and the
 * note, connects their triggers and the page change, and subscribes to the hidden-pixel note of
 * each view already in the stack. followPage() then sets what the actions offer and which note
 * shows for the current page. fitRange() and saveImage() look up the current view only when
 * triggered, so they never act on a page that is no longer shown.
 */
#include "views/ImageWindowTools.h"

#include "app/Trace.h"
#include "views/ImageViewBase.h"
#include "views/WindowDemo.h"
#include "widgets/PictureActions.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

// The tool bar and actions take the window as parent; the note is created without one and is
// reparented when the status bar takes it.
ImageWindowTools::ImageWindowTools(WindowDemo* window)
    : QObject(window)
    , window(window)
    , bar(new QToolBar(QStringLiteral("Image"), window))
    , autoRange(new QAction(QStringLiteral("Auto range"), window))
    , save(new QAction(QStringLiteral("Save image as..."), window))
    , note(new QLabel)
{
    bar->setObjectName(QStringLiteral("imageToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    autoRange->setObjectName(QStringLiteral("actionAutoRange"));
    autoRange->setShortcut(QKeySequence(Qt::Key_A));
    autoRange->setToolTip(QStringLiteral("Fits the range to the frame's values, 2nd to 98th percentile (A)"));
    save->setObjectName(QStringLiteral("actionSaveImage"));
    save->setToolTip(QStringLiteral("Saves the picture as shown"));
    bar->addAction(autoRange);
    bar->addAction(save);
    // The note sits in the status bar, where a long text is cut rather than widening the window.
    note->setObjectName(QStringLiteral("lHiddenPixels"));
    note->setStyleSheet(QStringLiteral("color: rgb(170, 60, 0);"));
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    window->statusBar()->addWidget(note, 1);
    window->addToolBar(Qt::TopToolBarArea, bar);

    connect(autoRange, &QAction::triggered, this, &ImageWindowTools::fitRange);
    connect(save, &QAction::triggered, this, &ImageWindowTools::saveImage);
    QStackedWidget* pages = window->stack();
    connect(pages, &QStackedWidget::currentChanged, this, &ImageWindowTools::followPage);
    // Only the pages present at construction are subscribed; each view's lambda captures that view
    // to compare against the current page.
    for (int index = 0; index < pages->count(); ++index) {
        if (auto* view = qobject_cast<ImageViewBase*>(pages->widget(index))) {
            connect(view, &ImageViewBase::hiddenPixelsNoted, this, [this, view](const QString& text) {
                // A note from a view that is not on screen is dropped here; followPage() reads it
                // through hiddenPixelsNote() once that view becomes current.
                if (view == currentView())
                    showNote(text);
            });
        }
    }
    // currentChanged fires only on a change, so the page shown at construction needs this explicit
    // call.
    followPage();
}

ImageWindowTools::~ImageWindowTools()
{
    ZTRACE() << "***ImageWindowTools destroyed";
}

ImageViewBase* ImageWindowTools::currentView() const
{
    return qobject_cast<ImageViewBase*>(window->stack()->currentWidget());
}

void ImageWindowTools::followPage()
{
    ImageViewBase* view = currentView();
    // Offered only where the view has a range of its own.
    const bool ranged = view && view->hasAutoRange();
    autoRange->setVisible(ranged);
    // Disabling as well as hiding keeps the A shortcut from firing on a view without a range of
    // its own.
    autoRange->setEnabled(ranged);
    save->setEnabled(view != nullptr);
    // A page that is not an image view clears the note.
    showNote(view ? view->hiddenPixelsNote() : QString());
}

void ImageWindowTools::showNote(const QString& text)
{
    note->setText(text);
    // The tool tip carries the full text where the status bar cuts the label.
    note->setToolTip(text);
}

void ImageWindowTools::fitRange()
{
    ImageViewBase* view = currentView();
    // autoRange() failing on a view that has a range means the frame measured nothing; this note
    // stays until the view announces another or the page changes.
    if (view && view->hasAutoRange() && !view->autoRange())
        showNote(QStringLiteral("No measured pixels in this frame to fit the range to."));
}

void ImageWindowTools::saveImage()
{
    if (ImageViewBase* view = currentView())
        PictureActions::saveImage(window, view->pictureToSave());
}
