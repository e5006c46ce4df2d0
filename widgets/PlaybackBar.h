#pragma once

#include "link/Replies.h"

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

// The bar under the image while a recording is open: play/pause, step back and forward (also
// the Left and Right keys in the bar's window), a slider over the frame positions, "frame N
// of M" and the frame's recorded time, and the button that closes the recording. It only
// asks; what the replay answers comes back through showPosition().
class PlaybackBar final : public QWidget
{
    Q_OBJECT

public:
    explicit PlaybackBar(QWidget* parent = nullptr);
    ~PlaybackBar() override;

    // "2026-12-13 16:33:56" from a record name ending in "_yyyyMMdd-hhmmss-NNN"; empty when
    // the name carries no time.
    static QString recordedTime(const QString& recordName);

    QString frameText() const;
    QString timeText() const;
    int sliderPosition() const;
    bool paused() const { return m_paused; }

public slots:
    void showPosition(const Replies::ReplayPosition& position);

signals:
    void pauseRequested(bool paused);
    void stepRequested(int direction);
    // 1-based.
    void seekRequested(int frame);
    void closeRequested();

private:
    QToolButton* tbPlay;
    QToolButton* tbBack;
    QToolButton* tbForward;
    QSlider* sFrame;
    QLabel* lFrame;
    QLabel* lTime;
    QToolButton* tbClose;
    bool m_paused = false;
};
