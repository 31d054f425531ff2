// The dock panel of the active case's results: a small tree of the scalar results the case shows
// (its fringe result and the results mapped on its cut planes and iso surfaces) and, for the
// chosen result, the colour legend of the active view's current case: value range by text, by
// dials or automatic, colour scheme, levelled or continuous colouring, levels, logarithmic
// scaling and out-of-range values drawn in the undefined colour.
#pragma once

#include "ui_LVResultsPanel_base.h"
#include "viewer/views/LVDockPanel.h"

#include "API/core/PZOValueTypes.h"

#include <QString>
#include <QTreeWidgetItem>

#include <map>

class PZColorLegend;
class PZFrameSet;
class QButtonGroup;
class QDoubleValidator;
class QLineEdit;

// One row of the results tree: a case's "Scalars" group (result ID undefined) or one result.
class LVTWResultItem : public QTreeWidgetItem
{
public:
    static constexpr int kType = 13902;

    LVTWResultItem(QTreeWidgetItem* parent, int type);

    int caseID = -1;
    int databaseID = -1;
    int kind = -1;   // 0: scalar result
    PZIntPair resultID{-1, -1};
    QString name;
};

// Orders result IDs for the per-case range cache.
struct LVResultIDLess
{
    bool operator()(const PZIntPair& a, const PZIntPair& b) const
    {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};

class LVResultsPanel : public LVDockPanel, public Ui::LVResultsPanel_base
{
    Q_OBJECT

public:
    // The colour scheme that stands for a user-made map; choosing it changes nothing.
    static constexpr int kCustomColorMap = 10;

    explicit LVResultsPanel(QWidget* parent);
    ~LVResultsPanel() override;

    void applyApplicationHint() override;
    void clear() override;
    // The full range recorded for the result when its case's tree was built; false (output
    // untouched) without one.
    bool cachedResultRange(const PZFrameSet* frameSet, const PZIntPair& resultID, PZMinMax* range) const;

    LVTWResultItem* currentResultItem() const { return currentItem; }

public slots:
    void slotActiveCaseChanged(PZint caseID) override;
    void slotResultItemSelectionChanged();
    void slotColorMapIndexChanged(int index);
    void slotMinValueEditingFinished();
    void slotMaxValueEditingFinished();
    void slotMinValueTextEdited();
    void slotMaxValueTextEdited();
    void slotDialMinValueChanged(int position);
    void slotDialMaxValueChanged(int position);
    void slotDialReleased();
    void slotLogarithmicScalingToggled(bool on);
    void slotNumLevelsValueChanged(int count);
    void slotLegendModeChanged(int mode);
    void slotAutomaticRangeToggled(bool on);
    void slotOutOfRangeAsUndefinedToggled(bool on);

private:
    // The active view's current case; null without an active view or a case in it.
    PZFrameSet* currentFrameSet() const;
    // The fringe legend of the current item's result in the current case; null when missing.
    PZColorLegend* currentLegend() const;
    // The current item's full range and its length; false when it has no usable length.
    bool fullRange(PZMinMax& range, float& length) const;
    void setValidators(float minimum, float maximum);
    int dialPosition(float value) const;
    // The field's number; the fallback when the text is not one.
    static float fieldValue(const QLineEdit* field, float fallback);
    void applyFieldRange();
    void colourByValidity(QLineEdit* field);
    void redraw();

    std::map<int, LVTWResultItem*> rootItems;
    std::map<int, std::map<PZIntPair, PZMinMax, LVResultIDLess>> resultRanges;
    QDoubleValidator* minValidator = nullptr;
    QDoubleValidator* maxValidator = nullptr;
    LVTWResultItem* currentItem = nullptr;
    QButtonGroup* legendModeGroup = nullptr;
};
