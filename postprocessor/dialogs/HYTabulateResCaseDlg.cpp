#include "postprocessor/dialogs/HYTabulateResCaseDlg.h"

#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStripHeight = 10;

double Degrees(float radians) { return double(radians) * 180.0 / kPi; }

QTreeWidgetItem* AddLine(QTreeWidgetItem* parent, const PZString& text)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, QString::fromUtf8(~text));
    return item;
}

struct EvaluatedPair
{
    int position, attribute, component, kind;
};

// The (position, attribute) pairs of a combined or scanned case whose stored component belongs
// to the attribute and whose evaluation kind is a valid one, in position then attribute order.
std::vector<EvaluatedPair> EvaluatedPairs(const PZYarroResultCase& resultCase)
{
    std::vector<EvaluatedPair> pairs;
    for (int position = 0; position < kYarroPositionCount; ++position)
        for (int attribute = 0; attribute < kYarroAttributeCount; ++attribute)
        {
            const int component = resultCase.GetDefaultComponent(position, attribute);
            const int kind = resultCase.GetEvaluationKind(position, attribute);
            if (IsComponentOfAttribute(attribute, component) && IsValidEvaluationKind(kind))
                pairs.push_back({position, attribute, component, kind});
        }
    return pairs;
}

PZString PairText(const PZYarroDatabaseManager& manager, const EvaluatedPair& pair)
{
    return PZString::FromFormat("%s %s %s", GetResultNameText(pair.position), ~manager.GetAttributeName(pair.attribute),
                                ~manager.GetComponentName(pair.attribute, pair.component));
}

}  // namespace

HYTabulateResCaseDlg::HYTabulateResCaseDlg(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(356, owner, std::move(managers))
    , m_tree(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Result case properties"));
    setSizeGripEnabled(true);
    m_tree->setObjectName(QStringLiteral("10004"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    QPalette colours = m_tree->palette();
    colours.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    colours.setColor(QPalette::Text, QApplication::palette().color(QPalette::ButtonText));
    m_tree->setPalette(colours);
    resize(360, 300);
    Layout();
}

void HYTabulateResCaseDlg::Layout()
{
    m_tree->setGeometry(0, kStripHeight, width(), std::max(0, height() - kStripHeight));
}

void HYTabulateResCaseDlg::resizeEvent(QResizeEvent* event)
{
    PZModelessDialog::resizeEvent(event);
    Layout();
}

void HYTabulateResCaseDlg::keyPressEvent(QKeyEvent* event)
{
    // The window has no action: Enter leaves it as it is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    PZModelessDialog::keyPressEvent(event);
}

bool HYTabulateResCaseDlg::Fill(int modelId, int caseId)
{
    const PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return false;
    m_tree->clear();
    m_nodes = 0;
    std::vector<int> path;
    InsertCase(*manager, modelId, caseId, m_tree->invisibleRootItem(), nullptr, -1, path);
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0))
        root->setExpanded(true);
    return true;
}

void HYTabulateResCaseDlg::InsertCase(const PZYarroDatabaseManager& manager, int modelId, int caseId,
                                      QTreeWidgetItem* parent, const PZYarroResultCase* parentCase, int sourceIndex,
                                      std::vector<int>& path)
{
    const PZYarroResultCase* resultCase = manager.GetResultCase(modelId, caseId);
    if (!resultCase || m_nodes >= kMaxNodes)
        return;
    ++m_nodes;
    PZString text;
    if (parentCase)
        text = PZString::FromFormat("%g x ", double(parentCase->GetSourceFactor(sourceIndex)));
    text += PZString::FromFormat("Run %s, Result case %s, %s", ~resultCase->GetRunName(), ~resultCase->GetName(),
                                 ~resultCase->GetOccurrenceName());
    QTreeWidgetItem* node = AddLine(parent, text);

    if (resultCase->IsComplex())
        AddLine(node, PZString("Complex"));
    if (resultCase->HasReferenceValue())
        AddLine(node, PZString::FromFormat("Frequency: %g Hz", double(resultCase->GetReferenceValue()) * 0.5 / kPi));
    AddLine(node, resultCase->GetKindText(true));

    const int sources = resultCase->GetSourceCount();
    PZString description;
    if (resultCase->IsFromDatabase())
        description = sources >= 1 ? PZString::FromFormat("%d source cases", sources) : PZString("Simple result case");
    else if (resultCase->IsUserCombination())
        description = manager.HasCombinationWithComplexSource(modelId, caseId)
                          ? PZString::FromFormat("1 complex and %d non-complex source cases", sources - 1)
                          : PZString::FromFormat("%d source cases", sources);
    else if (resultCase->IsUserScan())
    {
        const std::vector<EvaluatedPair> pairs = EvaluatedPairs(*resultCase);
        if (!pairs.empty())
            description = PZString::FromFormat("Over %d source cases for %s of ", sources, GetEvaluationName(pairs[0].kind)) +
                          PairText(manager, pairs[0]);
    }
    if (!description.IsEmpty())
        AddLine(node, description);

    if (parentCase && resultCase->IsComplex())
    {
        const double phase = Degrees(parentCase->GetSourcePhase(sourceIndex));
        if (parentCase->IsFromDatabase() && parentCase->GetSourceCount() > 0)
            AddLine(node, PZString::FromFormat("Source case evaluated for phase %g deg", phase));
        else if (parentCase->IsUserCombination())
        {
            const std::vector<EvaluatedPair> pairs = EvaluatedPairs(*parentCase);
            if (!pairs.empty() && pairs[0].kind != 0)
            {
                AddLine(node, PZString::FromFormat("Complex source case evaluated for %s of",
                                                   GetEvaluationName(pairs[0].kind)));
                for (const EvaluatedPair& pair : pairs)
                    AddLine(node, PairText(manager, pair));
            }
            else
                AddLine(node, PZString::FromFormat("Complex source case evaluated for phase angle %g deg", phase));
        }
        else if (parentCase->IsUserScan() && parentCase->GetSourceCriterion(sourceIndex) == 0)
            AddLine(node, PZString::FromFormat("Complex source case evaluated for phase angle %g deg", phase));
    }

    // A case already on its own path, or a chain at its depth limit, shows no sources below it.
    if (std::find(path.begin(), path.end(), caseId) != path.end() || int(path.size()) + 1 >= kMaxDepth)
        return;
    path.push_back(caseId);
    for (int j = 0; j < sources; ++j)
        InsertCase(manager, modelId, resultCase->GetSourceCase(j), node, resultCase, j, path);
    path.pop_back();
}
