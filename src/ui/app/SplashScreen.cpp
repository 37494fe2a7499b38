/*
 * A fixed-size, frameless, always-on-top window centred on the primary screen, which paints its
 * picture over a white fill. showBriefly shows it, waits in a local event loop for the given time,
 * then hides it.
 */
#include "ui/app/SplashScreen.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace moque::ui {

SplashScreen::SplashScreen(const QString &picturePath, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_picture(picturePath)
{
    // The window keeps the form name the system knows it by.
    setObjectName(QStringLiteral("frmBoot"));
    setObjectName(QStringLiteral("frmBoot"));
    setFixedSize(370, 249);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashScreen::showBriefly(int milliseconds)
{
    show();
    raise();
    // repaint() paints at once, so the picture appears before the wait begins.
    repaint();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Events keep being processed while waiting, but the caller stays blocked until the timer
    // quits the loop.
    loop.exec();
    hide();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // If the picture failed to load, the window stays plain white.
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
}

} // namespace moque::ui
