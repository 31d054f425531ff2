// The right-button menus of the database window: the models menu, the result tree's menu and the
// sets menu. Each item is the frame's own action of its command id, so a choice runs the same
// handler as the main menu's item; an id the frame has no action for yet shows its text disabled.
#pragma once

class PZDatabaseWindowSource;
class QMenu;
class QWidget;

enum : int
{
    kModelsPopupMenu = 303,
    kResultTreePopupMenu = 304,
    kSetsPopupMenu = 305,
};

// The menu (one of the three above; null for another number), owned by the parent; made when it
// is asked for, so actions the frame gained since are used.
QMenu* MakeDatabasePopupMenu(int menu, PZDatabaseWindowSource* source, QWidget* parent);
