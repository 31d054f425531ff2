// The menu, tool-bar and accelerator commands of the main window and of the active viewport as
// one table of data. The frame makes one action per row; the menus, the default tool bar and the
// keys are built from the rows, and the enable and check rules are evaluated when a menu opens,
// after each command and on a short idle timer for the tool bar. Almost every handler calls the
// command session's method, so a chosen item leaves the same journal line as the typed command.
#pragma once

#include <vector>

class MainFrame;

struct MenuCommand
{
    int id;
    // Menu path, levels separated by '/'; null for a command reached only by a button or a key.
    const char* menu;
    const char* text;
    // Portable key text ("Ctrl+1"); null for none.
    const char* accelerator;
    void (*run)(MainFrame& frame);
    // Null: always enabled.
    bool (*enabled)(const MainFrame& frame);
    // Null: the item carries no check mark.
    bool (*checked)(const MainFrame& frame);
};

const std::vector<MenuCommand>& MenuCommandTable();
// The default tool bar's buttons in order; 0 stands for a separator.
const std::vector<int>& DefaultToolBarCommands();
