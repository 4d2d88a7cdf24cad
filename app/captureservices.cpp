/*
 * Carries out the capture steps' beep, event processing and pause with Qt calls, behind one shared
 * instance.
 */
#include "app/captureservices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace zyl {

void TAppCaptureServices::beep()
{
    QApplication::beep();
}

void TAppCaptureServices::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAppCaptureServices::sleepMs(int ms)
{
    // A negative pause would turn into a huge unsigned one, so it counts as 0.
    QThread::msleep(static_cast<unsigned long>(std::max(0, ms)));
}

ICaptureServices& appCaptureServices()
{
    static TAppCaptureServices s;
    return s;
}

} // namespace zyl
