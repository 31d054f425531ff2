// The dock panel of the open file's cases: a tree with one row per case (its snapshot as the
// icon, a short or a detailed label) and, below it, the overview page of the selected case. The
// tree marks the active view's cases and hands cases to the views (see LVTWCases); a case without
// a snapshot gets one from the first picture its view paints while the window is fully shown.
#pragma once

#include "ui_LVCasePanel_base.h"
#include "viewer/views/LVDockPanel.h"

#include <QImage>
#include <QSize>

class LVCasePanel : public LVDockPanel, public Ui::LVCasePanel_base
{
    Q_OBJECT

public:
    static constexpr int kSnapshotWidth = 128;
    static constexpr int kSnapshotHeight = 96;

    explicit LVCasePanel(QWidget* parent, Qt::WindowFlags flags = {});

    void populate() override;
    void clear() override;
    void selectCase(PZint caseID) override;
    void refreshCases() override;

    // A view picture made into a snapshot: scaled smoothly to fit 128 x 96, and letterboxed on
    // white to 128 x 96 when it is 2 or more pixels too low.
    static QImage fitSnapshot(const QImage& picture);

public slots:
    void slotCasePainted();
    void slotChbShowLargeIconsChanged(int state);
    void slotCaseItemSelectionChanged();

private:
    bool largeIcons = true;
    QSize savedIconSize{-1, -1};
};
