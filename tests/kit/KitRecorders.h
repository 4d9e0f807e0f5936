/*
 * Wraps a canvas class so that each Invalidate call first appends the control's name and its erase
 * choice to a timeline owned by the test, then runs the base invalidation.
 */
#pragma once

#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/UtilityButtonBar.h"

#include <QStringList>

// Drawn controls that write each invalidation ("name:erase" or
// "name:keep") into a shared timeline.
template <class Base> class RecordingCanvasOf : public Base
{
public:
    RecordingCanvasOf(QWidget *parent, const QString &name, bool eraseBackground, QStringList *timeline)
        : Base(parent), m_name(name), m_timeline(timeline)
    {
        // this-> is needed because EraseBackground belongs to the dependent base class.
        this->EraseBackground = eraseBackground;
    }

    void Invalidate(bool eraseBackground) override
    {
        m_timeline->append(m_name + (eraseBackground ? QStringLiteral(":erase") : QStringLiteral(":keep")));
        Base::Invalidate(eraseBackground);
    }

private:
    QString m_name;
    QStringList *m_timeline;
};

using RecordingCanvas = RecordingCanvasOf<CanvasQVR>;
using RecordingBar = RecordingCanvasOf<UtilityButtonBar>;
