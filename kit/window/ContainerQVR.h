#pragma once

#include <QWidget>

// The base of every pane: a group of controls laid out once and placed in a
// window. Like WindowQVR it checks its controls' heights when it opens,
// repaints its drawn controls when its window's active state changes, and
// resets its undoable text controls on request; it raises Open, Activate,
// Deactivate and Resized (protected virtual functions) to its subclass
// after its own steps.
class ContainerQVR : public QWidget
{
    Q_OBJECT
public:
    explicit ContainerQVR(QWidget *parent = nullptr);

    // True from the pane's opening on; follows its window's active state.
    bool isActive = false;

    // Opens the pane once: checks its controls, raises Open, then Activate,
    // then repaints its drawn controls. Its window opens it; a pane placed
    // later opens on its first show.
    void OpenPane();
    bool IsOpen() const { return m_open; }

    void ResetUndo();
    // Invalidates every drawn control, erasing as each one's own setting says.
    void ActivateDeactivate();
    // isActive = True, nothing else.
    void PerformActivation() { isActive = true; }

protected:
    virtual void Open() {}
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Resized() {}

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_open = false;
};
