// The Draw palette: a small floating window of six checkable picture buttons that choose the
// tool with which left clicks, mouse moves and releases in its viewport make, move and erase
// annotation arrows and labels (arrow, text, grabber, eraser), delete every item (the trash can)
// or go back to ordinary navigation (none). It talks to its viewport only through the
// annotation host; closing it leaves the items in place.
#pragma once

#include <QDialog>

#include <array>

class PZAnnotationHost;
class QAbstractButton;
class QToolButton;

class PZToolbox : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 290;
    // The buttons' control numbers.
    static constexpr int kArrow = 1048, kText = 1049, kGrabber = 1050, kEraser = 1051, kThrashcan = 1052,
                         kNone = 1053;

    // Modeless and shown at once, tool 0 and not active.
    PZToolbox(PZAnnotationHost& host, QWidget* ownerWindow);

    // 0 none, 1 arrow, 2 text, 3 grabber, 4 eraser.
    int GetTool() const { return m_tool; }
    // While active the viewport routes its left-button events to the tool.
    bool IsActive() const { return m_active; }
    QToolButton* GetButton(int control) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override { close(); }

private:
    void OnButton(int control);
    void ReleaseAllBut(int control);

    PZAnnotationHost& m_host;
    int m_tool = 0;
    bool m_active = false;
    std::array<QToolButton*, 6> m_buttons{};
};
