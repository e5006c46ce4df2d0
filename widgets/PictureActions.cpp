#include "widgets/PictureActions.h"

#include "app/Trace.h"
#include "recording/FileWriter.h"
#include "widgets/DialogOK.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

PictureActions::PictureActions(QWidget* picture, Grab grab)
    : QObject(picture)
    , picture(picture)
    , grab(std::move(grab))
    , contextMenu(new QMenu)
    , save(contextMenu->addAction(QStringLiteral("Save image as...")))
    , copy(contextMenu->addAction(QStringLiteral("Copy image")))
{
    contextMenu->setObjectName(QStringLiteral("pictureMenu"));
    connect(save, &QAction::triggered, this, [this] { saveImage(this->picture, this->grab()); });
    connect(copy, &QAction::triggered, this, [this] { copyImage(this->grab()); });
}

PictureActions::~PictureActions()
{
    // The menu is a window of its own, not a child of the picture, so that it takes no style
    // from it.
    delete contextMenu;
}

void PictureActions::popup(const QPoint& globalPosition)
{
    contextMenu->popup(globalPosition);
}

bool PictureActions::saveImage(QWidget* from, const QImage& image)
{
    // A window with a style of its own (a picture label shown alone) would pass it on: the
    // dialog then has no parent.
    QWidget* parent = from ? from->window() : nullptr;
    if (parent && !parent->styleSheet().isEmpty())
        parent = nullptr;
    QString fileName = QFileDialog::getSaveFileName(parent, QStringLiteral("save image as"), QString(),
                                                    QStringLiteral(".png"));
    if (fileName.isEmpty())
        return false;
    // The format follows the suffix; a name typed without one would save nothing.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1String(".png");
    const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
    if (!FileWriter::saveImage(image, fileName, format.constData())) {
        DialogOK message(DialogOK::Failure, QStringLiteral("The picture could not be saved:\n") + fileName,
                         parent);
        message.exec();
        return false;
    }
    ZTRACE() << "picture saved as" << fileName;
    return true;
}

void PictureActions::copyImage(const QImage& image)
{
    QApplication::clipboard()->setImage(image);
}
