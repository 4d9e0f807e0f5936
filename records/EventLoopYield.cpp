#include "records/EventLoopYield.h"

#include <QCoreApplication>

EventLoopYield::EventLoopYield()
{
    m_sinceTurn.start();
}

void EventLoopYield::operator()()
{
    if (m_sinceTurn.elapsed() < kSliceMs)
        return;
    QCoreApplication::processEvents();
    m_sinceTurn.restart();
}
