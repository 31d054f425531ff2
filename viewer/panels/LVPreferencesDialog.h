// The viewer's preferences dialog: navigation profile, toolbar icon size and the rendering
// options, edited in memory and applied at once to the main window and the views of the current
// layout on OK; and the association of ".pzf" and ".pzfx" files with this program for the user.
#pragma once

#include "ui_LVPreferencesDialog_base.h"

#include <QDialog>

class LVPreferencesDialog : public QDialog, public Ui::LVPreferencesDialog_base
{
    Q_OBJECT

public:
    LVPreferencesDialog(QWidget* parent, Qt::WindowFlags flags);

public slots:
    // ask: show the yes/no question first, and what came of it after. Without it nothing is
    // shown: a failure goes to the trace only.
    void slotAssociateWithPZFxButtonClicked(bool ask);
    void slotAssociateWithPZFxButtonClicked();
    void slotUnassociateWithPZFxButtonClicked();
    void slotChbMaxAnimationFPSChanged(int state);
    void slotChbUseSoftwareOpenGLChanged(int state);
    void accept() override;

    // Writes the desktop association (types, entry with icon, default application) without a
    // question; false with the reason in failure (when given).
    static bool writeAssociation(QString* failure);

private:
    void fillControls();
    // Associate is enabled until the association holds whole, Unassociate while any of it is there.
    void updateAssociationButtons();
};

// Associates both file types with this program without showing anything (command line); false,
// with the reason in failure (when given), when the association could not be written.
bool associateFileTypes(QString* failure = nullptr);
