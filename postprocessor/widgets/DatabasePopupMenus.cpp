#include "postprocessor/widgets/DatabasePopupMenus.h"

#include "postprocessor/shell/PZDatabaseWindowSource.h"

#include <QAction>
#include <QMenu>

namespace
{

// One menu line: a command (id and text, checkable) or a separator (id 0).
struct MenuLine
{
    int id;
    const char* text;
    bool checkable = false;
};

constexpr int kSeparator = 0;

const MenuLine kModelsMenu[] = {
    {32951, "&Deformed\tCtrl+Alt+D", true}, {32973, "Add undeformed &wireframe", true},
    {33063, "Deformation &scaling..."},    {kSeparator, ""},
    {32899, "&View section..."},           {kSeparator, ""},
    {32909, "&List model data..."},        {kSeparator, ""},
    {33288, "&Unit conversion..."},
};

const MenuLine kResultTreeMenu[] = {
    {32864, "&Scan..."},
    {32863, "&Combine..."},
    {32906, "Sc&ale complex result case..."},
    {kSeparator, ""},
    {33049, "Shell s&urface and layer..."},
    {32902, "Complex &evaluation..."},
    {kSeparator, ""},
    {32911, "Show &peaks", true},
    {32912, "Show &values", true},
    {32953, "Show &contours", true},
    {32914, "Show vect&ors", true},
    {kSeparator, ""},
    {32907, "&List results..."},
    {33061, "Se&ttings..."},
};

// The three set-operation submenus share their texts; the ids differ.
const char* const kOperationTexts[] = {
    "Existing &set...", "&Element type...", "&Material type...", "Eleme&nts...", "Beam &cross sections...",
    "Mo&del...",        "Shell thic&kness...", "C&oordinate ranges...", "Result &values...", "&Top",
    "&Bottom",          "&Right",           "&Left",              "R&ubberband",          "Pol&ygon",
};
const int kUnionIds[] = {32889, 32867, 32984, 33234, 33254, 33257, 33264, 33267,
                         33271, 32868, 32869, 32925, 32926, 32974, 33278};
const int kSubtractIds[] = {32928, 32929, 32985, 33235, 33255, 33258, 33265, 33268,
                            33272, 32930, 32931, 32932, 32933, 32975, 33279};
const int kIntersectIds[] = {32935, 32936, 32986, 33236, 33256, 33260, 33266, 33269,
                             33273, 32937, 32938, 32939, 32940, 32976, 33280};

const MenuLine kSetsMenuTail[] = {
    {33261, "Add elements shown to existing set..."},
    {33262, "Subtract elements shown from existing set..."},
    {33263, "Intersect elements shown with existing set..."},
    {kSeparator, ""},
    {33252, "Pick to add"},
    {33253, "Pick to remove"},
    {kSeparator, ""},
    {33275, "Select outside/opposite"},
    {33277, "Include touched by"},
    {kSeparator, ""},
    {32884, "Show &working set"},
    {32885, "Show &complement"},
    {32887, "Show &both"},
    {kSeparator, ""},
    {33259, "Show rest of model as wire-frame"},
    {kSeparator, ""},
    {32825, "C&ancel"},
};

void AddLine(QMenu* menu, PZDatabaseWindowSource* source, const MenuLine& line)
{
    if (line.id == kSeparator)
    {
        menu->addSeparator();
        return;
    }
    if (QAction* action = source ? source->GetAction(line.id) : nullptr)
    {
        menu->addAction(action);
        return;
    }
    QAction* placeholder = menu->addAction(QString::fromUtf8(line.text));
    placeholder->setData(line.id);
    placeholder->setCheckable(line.checkable);
    placeholder->setEnabled(false);
}

template <size_t N>
void AddLines(QMenu* menu, PZDatabaseWindowSource* source, const MenuLine (&lines)[N])
{
    for (const MenuLine& line : lines)
        AddLine(menu, source, line);
}

void AddOperationMenu(QMenu* menu, PZDatabaseWindowSource* source, const char* title, const int (&ids)[15])
{
    QMenu* submenu = menu->addMenu(QString::fromUtf8(title));
    for (int i = 0; i < 15; ++i)
    {
        AddLine(submenu, source, {ids[i], kOperationTexts[i]});
        if (i == 8)
            submenu->addSeparator();
    }
}

} // namespace

QMenu* MakeDatabasePopupMenu(int number, PZDatabaseWindowSource* source, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    switch (number)
    {
    case kModelsPopupMenu:
        AddLines(menu, source, kModelsMenu);
        break;
    case kResultTreePopupMenu:
        AddLines(menu, source, kResultTreeMenu);
        break;
    case kSetsPopupMenu:
        AddLine(menu, source, {32959, "N&ew"});
        AddLine(menu, source, {32824, "&Name"});
        AddLine(menu, source, {32987, "&Delete"});
        AddLine(menu, source, {33274, "C&lear"});
        menu->addSeparator();
        AddOperationMenu(menu, source, "&Union with", kUnionIds);
        AddOperationMenu(menu, source, "&Subtract by", kSubtractIds);
        AddOperationMenu(menu, source, "&Intersect with", kIntersectIds);
        menu->addSeparator();
        AddLines(menu, source, kSetsMenuTail);
        break;
    default:
        delete menu;
        return nullptr;
    }
    return menu;
}
