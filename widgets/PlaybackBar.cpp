/*
 * Builds the replay control row and turns button clicks, slider releases and the Left and Right
 * keys into request signals; nothing here changes the replay itself. State comes back only through
 * showPosition, which sets the pause flag, button text, slider, labels and tooltip. Because
 * m_paused follows the replay's answer, the play button always asks for the opposite of what the
 * replay last reported.
 */
#include "widgets/PlaybackBar.h"

#include "app/Trace.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {
QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    // The arrow keys belong to the bar's shortcuts, not to whichever button has the focus.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

PlaybackBar::PlaybackBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlaybackBar"));
    tbBack = button(this, "tbBack", QStringLiteral("<"), QStringLiteral("Step back (Left)"));
    tbPlay = button(this, "tbPlay", QStringLiteral("Pause"), QStringLiteral("Play or pause the recording"));
    tbForward = button(this, "tbForward", QStringLiteral(">"), QStringLiteral("Step forward (Right)"));
    sFrame = new QSlider(Qt::Horizontal, this);
    sFrame->setObjectName(QStringLiteral("sFrame"));
    sFrame->setFocusPolicy(Qt::NoFocus);
    // A one-value range until the first position arrives.
    sFrame->setRange(1, 1);
    // A drag seeks once, where it is let go.
    sFrame->setTracking(false);
    lFrame = new QLabel(this);
    lFrame->setObjectName(QStringLiteral("lFrame"));
    lTime = new QLabel(this);
    lTime->setObjectName(QStringLiteral("lTime"));
    tbClose = button(this, "tbClose", QStringLiteral("Close recording"),
                     QStringLiteral("Close the recording and end its replay"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tbBack);
    layout->addWidget(tbPlay);
    layout->addWidget(tbForward);
    layout->addWidget(sFrame, 1);
    layout->addWidget(lFrame);
    layout->addWidget(lTime);
    layout->addWidget(tbClose);

    // The button text does not change here; it waits for the answer in showPosition.
    connect(tbPlay, &QToolButton::clicked, this, [this] { emit pauseRequested(!m_paused); });
    connect(tbBack, &QToolButton::clicked, this, [this] { emit stepRequested(-1); });
    connect(tbForward, &QToolButton::clicked, this, [this] { emit stepRequested(1); });
    // With tracking off this fires once when a drag is let go and on each page step, not on every
    // drag step.
    connect(sFrame, &QSlider::valueChanged, this, &PlaybackBar::seekRequested);
    connect(tbClose, &QToolButton::clicked, this, &PlaybackBar::closeRequested);
    // Anywhere in the window that holds the bar (the image window).
    for (const auto& [key, direction] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // d is a copy, because a structured binding cannot be captured by name before C++20.
        connect(shortcut, &QShortcut::activated, this, [this, d = direction] { emit stepRequested(d); });
    }
}

PlaybackBar::~PlaybackBar()
{
    ZTRACE() << "-----PlaybackBar destroyed";
}

QString PlaybackBar::recordedTime(const QString& recordName)
{
    // NAME_yyyyMMdd-hhmmss-NNN: the time is the 15 characters before the counter.
    const int n = recordName.size();
    // Nineteen covers the 15 time characters, the dash and the three-digit counter;
    // "X_20261213-163356-001" has 21 characters, its dash at index 17, and yields
    // "20261213-163356".
    if (n < 19 || recordName.at(n - 4) != QLatin1Char('-'))
        return QString();
    const QDateTime time =
        QDateTime::fromString(recordName.mid(n - 19, 15), QStringLiteral("yyyyMMdd-hhmmss"));
    // An impossible date or time, such as month 13, fails to parse and gives an empty string.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

void PlaybackBar::showPosition(const Replies::ReplayPosition& position)
{
    m_paused = position.paused;
    tbPlay->setText(m_paused ? QStringLiteral("Play") : QStringLiteral("Pause"));
    {
        // The replay's answer moves the slider; that is no seek.
        const QSignalBlocker blocker(sFrame);
        // A count of 0 still leaves the range 1 to 1, and setValue clamps the frame into it, while
        // the label below shows the raw numbers.
        sFrame->setRange(1, qMax(1, position.count));
        sFrame->setValue(position.frame);
    }
    lFrame->setText(QStringLiteral("frame %1 of %2").arg(position.frame).arg(position.count));
    lTime->setText(recordedTime(position.record));
    QString tip = position.record;
    // The tooltip holds the record name, then a line on skipped frames only when some were, then
    // the differing items joined by commas.
    if (position.skipped > 0)
        tip += QStringLiteral("\n%1 broken frames skipped").arg(position.skipped);
    if (!position.differs.isEmpty())
        tip += QStringLiteral("\nThe client differs from the recording: ") +
               position.differs.join(QStringLiteral(", "));
    lFrame->setToolTip(tip);
}

QString PlaybackBar::frameText() const
{
    return lFrame->text();
}

QString PlaybackBar::timeText() const
{
    return lTime->text();
}

// After showPosition this is the reported frame clamped to 1..count, which can differ from the
// label's number.
int PlaybackBar::sliderPosition() const
{
    return sFrame->value();
}
